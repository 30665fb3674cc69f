#include "ui/check_box.h"

#include "ui/win32/native.h"

namespace tovrin::ui {

CheckBox::CheckBox(Form& owner, const std::string& caption)
    : Control(owner,
              Native::make(owner, L"BUTTON", L"button", BS_AUTOCHECKBOX | WS_TABSTOP, caption)) {
    Native::ControlImpl& impl = Native::impl(*this);
    impl.command = [this](int code) {
        if (code == BN_CLICKED && onClick) onClick();
    };
    impl.hook = [this](UINT message, WPARAM, LPARAM) {
        return win32::buttonClicks(Native::impl(*this), message);
    };
    // The boxes were laid out for "MS Sans Serif"; where this system's font runs wider,
    // the caption is drawn a little smaller, never below a readable size, rather than cut.
    impl.fit = [this] {
        Native::ControlImpl& i = Native::impl(*this);
        RECT box;
        GetClientRect(i.hwnd(), &box);
        const std::wstring text = win32::wide(Caption());
        // The tick box and its gap take some 20 pixels at 96 dpi.
        const int room = box.right - win32::toPixels(300);
        HDC dc = GetDC(i.hwnd());
        Font f = i.font;
        for (;;) {
            SelectObject(dc, win32::font(f));
            SIZE needed{};
            GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &needed);
            if (needed.cx <= room || f.points <= 6.5) break;
            f.points -= 0.25;
        }
        ReleaseDC(i.hwnd(), dc);
        SendMessageW(i.hwnd(), WM_SETFONT, WPARAM(win32::font(f)), TRUE);
    };
}

std::string CheckBox::Caption() const {
    return win32::windowText(Native::impl(*this).hwnd());
}

bool CheckBox::Value() const {
    return SendMessageW(Native::impl(*this).hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::setValue(bool ticked) {
    SendMessageW(Native::impl(*this).hwnd(), BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace tovrin::ui
