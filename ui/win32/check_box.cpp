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
}

std::string CheckBox::Caption() const {
    return win32::windowText(Native::impl(*this).hwnd);
}

bool CheckBox::Value() const {
    return SendMessageW(Native::impl(*this).hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::setValue(bool ticked) {
    SendMessageW(Native::impl(*this).hwnd, BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace tovrin::ui
