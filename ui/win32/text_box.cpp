#include "ui/text_box.h"

#include "ui/win32/native.h"

namespace tovrin::ui {

namespace {

DWORD styleOf(TextBox::Lines lines) {
    if (lines == TextBox::Lines::Single) return ES_AUTOHSCROLL | WS_TABSTOP;
    // The boxes were laid out for a text that fits them; where this system's font makes it
    // longer, a scroll bar keeps the end of it within reach.
    return ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP;
}

// An edit control breaks lines at CR LF only.
std::string withCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

// Lines end in LF inside the program, whatever the control holds.
std::string withLf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

}  // namespace

TextBox::TextBox(Form& owner, Lines lines)
    : Control(owner, Native::make(owner, L"EDIT", L"edit", styleOf(lines), {}, WS_EX_CLIENTEDGE)),
      lines_(lines) {
    Native::ControlImpl& impl = Native::impl(*this);
    impl.wantsReturn = lines == Lines::Multi;
    impl.command = [this](int code) {
        if (code == EN_CHANGE && !Native::impl(*this).quiet && onChange) onChange();
    };
}

std::string TextBox::Text() const {
    const std::string text = win32::windowText(Native::impl(*this).hwnd());
    return lines_ == Lines::Single ? text : withLf(text);
}

void TextBox::setText(const std::string& text) {
    Native::ControlImpl& impl = Native::impl(*this);
    const std::string before = Text();
    impl.quiet = true;
    SetWindowTextW(impl.hwnd(), win32::wide(lines_ == Lines::Single ? text : withCrLf(text)).c_str());
    impl.quiet = false;
    // Long paths read from their start, as the user expects.
    SendMessageW(impl.hwnd(), EM_SETSEL, 0, 0);
    SendMessageW(impl.hwnd(), EM_SCROLLCARET, 0, 0);
    if (Text() != before && onChange) onChange();
}

void TextBox::setLocked(bool locked) {
    Native::ControlImpl& impl = Native::impl(*this);
    if (!impl.made) {
        impl.style = locked ? (impl.style | ES_READONLY) : (impl.style & ~DWORD(ES_READONLY));
        return;
    }
    SendMessageW(impl.made, EM_SETREADONLY, locked, 0);
}

bool TextBox::Locked() const {
    const Native::ControlImpl& impl = Native::impl(*this);
    const DWORD style = impl.made ? DWORD(GetWindowLongW(impl.made, GWL_STYLE)) : impl.style;
    return (style & ES_READONLY) != 0;
}

}  // namespace tovrin::ui
