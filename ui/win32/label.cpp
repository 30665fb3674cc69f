#include "ui/label.h"

#include "ui/win32/native.h"

namespace tovrin::ui {

namespace {

// The captions were laid out for "MS Sans Serif"; where this system's font runs wider, a
// caption that wraps out of its box would lose its last words. Such a caption is drawn
// a little smaller, never below a readable size, so all of it stays in view.
constexpr double kSmallestPoints = 6.5;
constexpr UINT kTextFormat = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;

HFONT fittedFont(HDC dc, const Native::ControlImpl& impl, const RECT& box) {
    Font f = impl.font;
    for (;;) {
        HFONT font = win32::font(f);
        if (impl.caption.empty() || f.points <= kSmallestPoints) return font;
        SelectObject(dc, font);
        RECT needed{0, 0, box.right, 0};
        DrawTextW(dc, impl.caption.c_str(), int(impl.caption.size()), &needed,
                  kTextFormat | DT_CALCRECT);
        if (needed.bottom <= box.bottom && needed.right <= box.right) return font;
        f.points -= 0.25;
    }
}

}  // namespace

Label::Label(Form& owner, const std::string& caption)
    : Control(owner, Native::make(owner, L"STATIC", L"static", 0, caption)), fit_(nullptr) {
    Native::ControlImpl& impl = Native::impl(*this);
    impl.caption = win32::wide(caption);
    impl.paint = [this](HDC dc, const RECT& box) {
        const Native::ControlImpl& i = Native::impl(*this);
        if (i.opaque) {
            Color back =
                i.backColor.value_or(Native::impl(*Native::formOf(GetParent(i.hwnd()))).backColor);
            FillRect(dc, &box, win32::brush(back));
        } else {
            win32::paintBeneath(i.hwnd(), dc);
        }
        HGDIOBJ old = SelectObject(dc, fittedFont(dc, i, box));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, win32::colorRef(i.foreColor.value_or(kBlack)));
        RECT text = box;
        DrawTextW(dc, i.caption.c_str(), int(i.caption.size()), &text, kTextFormat);
        SelectObject(dc, old);
    };
}

std::string Label::Caption() const {
    return win32::narrow(Native::impl(*this).caption);
}

void Label::setCaption(const std::string& caption) {
    Native::ControlImpl& impl = Native::impl(*this);
    const std::wstring text = win32::wide(caption);
    if (text == impl.caption) return;
    // A screen reader reads the window text: it follows the caption, unless the label
    // was given a name of its own or is mere decoration.
    std::wstring current(std::size_t(GetWindowTextLengthW(impl.hwnd())) + 1, L'\0');
    current.resize(std::size_t(GetWindowTextW(impl.hwnd(), current.data(), int(current.size()))));
    if (current == impl.caption) SetWindowTextW(impl.hwnd(), text.c_str());
    impl.caption = text;
    InvalidateRect(impl.hwnd(), nullptr, FALSE);
}

void Label::setTransparent(bool transparent) {
    Native::impl(*this).opaque = !transparent;
    InvalidateRect(Native::impl(*this).hwnd(), nullptr, FALSE);
}

}  // namespace tovrin::ui
