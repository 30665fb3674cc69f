/*
 * Wraps a push button and holds the mouse-click handling that check boxes share. A click calls
 * onClick. setDefault and setCancel record the button on its form so that Enter or Escape presses
 * it.
 */
#include "ui/command_button.h"

#include "ui/win32/native.h"

namespace tovrin::ui {

namespace win32 {

// Passes left-button presses, double clicks and releases to the control's click tracker. Only a
// double click is consumed, with 0; the others still reach the button.
std::optional<LRESULT> buttonClicks(Native::ControlImpl& impl, UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
            impl.clicks.press();
            return std::nullopt;
        case WM_LBUTTONDBLCLK:
            impl.clicks.doubleClick();
            return 0;
        case WM_LBUTTONUP:
            impl.clicks.release(true);
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace win32

CommandButton::CommandButton(Form& owner, const std::string& caption)
    : Control(owner,
              Native::make(owner, L"BUTTON", L"button", BS_PUSHBUTTON | WS_TABSTOP, caption)) {
    Native::ControlImpl& impl = Native::impl(*this);
    impl.command = [this](int code) {
        if (code == BN_CLICKED && onClick) onClick();
    };
    impl.hook = [this](UINT message, WPARAM, LPARAM) {
        return win32::buttonClicks(Native::impl(*this), message);
    };
}

std::string CommandButton::Caption() const {
    return win32::windowText(Native::impl(*this).hwnd());
}

void CommandButton::setCaption(const std::string& caption) {
    SetWindowTextW(Native::impl(*this).hwnd(), win32::wide(caption).c_str());
}

void CommandButton::setDefault(bool isDefault) {
    HWND hwnd = Native::impl(*this).hwnd();
    // Reading hwnd makes the window if needed. The form is found from its parent, and a button
    // with no form changes nothing.
    Form* form = Native::formOf(GetParent(hwnd));
    if (!form) return;
    HWND& current = Native::impl(*form).defaultButton;
    if (isDefault)
        current = hwnd;
    else if (current == hwnd)
        current = nullptr;
    // The default style draws the heavier border, and TRUE redraws it at once.
    SendMessageW(hwnd, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void CommandButton::setCancel(bool isCancel) {
    HWND hwnd = Native::impl(*this).hwnd();
    Form* form = Native::formOf(GetParent(hwnd));
    if (!form) return;
    // Only the form's record changes; the button's look stays the same.
    HWND& current = Native::impl(*form).cancelButton;
    if (isCancel)
        current = hwnd;
    else if (current == hwnd)
        current = nullptr;
}

}  // namespace tovrin::ui
