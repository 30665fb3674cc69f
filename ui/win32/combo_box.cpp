/*
 * Wraps a drop-down list whose items are added, counted and read by index through combo-box
 * messages. A selection change calls onClick, and Enter or Escape go to the list itself while it
 * is open.
 */
#include "ui/combo_box.h"

#include "ui/win32/native.h"

namespace tovrin::ui {

ComboBox::ComboBox(Form& owner)
    : Control(owner, Native::make(owner, L"COMBOBOX", L"combobox",
                                  CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP)) {
    Native::ControlImpl& impl = Native::impl(*this);
    HWND hwnd = impl.hwnd();
    impl.command = [this](int code) {
        if (code == CBN_SELCHANGE && onClick) onClick();
    };
    // While its list is open, Enter and Escape close the list, not the window.
    impl.hook = [hwnd](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        // Passing these keys straight to the combo box's own procedure skips controlProc's
        // form-level Tab, Enter and Escape handling.
        if ((message == WM_KEYDOWN || message == WM_CHAR) &&
            (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == '\r' || wParam == 27) &&
            SendMessageW(hwnd, CB_GETDROPPEDSTATE, 0, 0))
            return DefSubclassProc(hwnd, message, wParam, lParam);
        // Any other message, or the list closed, goes on through controlProc as usual.
        return std::nullopt;
    };
}

void ComboBox::AddItem(const std::string& text) {
    // A drop-down starts with nothing chosen, as designed, not with its first entry.
    SendMessageW(Native::impl(*this).hwnd(), CB_ADDSTRING, 0, LPARAM(win32::wide(text).c_str()));
}

void ComboBox::Clear() {
    SendMessageW(Native::impl(*this).hwnd(), CB_RESETCONTENT, 0, 0);
}

int ComboBox::ListCount() const {
    return int(SendMessageW(Native::impl(*this).hwnd(), CB_GETCOUNT, 0, 0));
}

int ComboBox::ListIndex() const {
    // Gives -1 when nothing is chosen.
    return int(SendMessageW(Native::impl(*this).hwnd(), CB_GETCURSEL, 0, 0));
}

void ComboBox::setListIndex(int row) {
    // A row of -1 clears the selection.
    SendMessageW(Native::impl(*this).hwnd(), CB_SETCURSEL, WPARAM(row), 0);
}

std::string ComboBox::Text() const {
    HWND hwnd = Native::impl(*this).hwnd();
    const LRESULT row = SendMessageW(hwnd, CB_GETCURSEL, 0, 0);
    // No selection gives an empty string.
    if (row < 0) return {};
    // The extra character is room for the terminating null that CB_GETLBTEXT writes. The resize to
    // the copied length then drops it.
    std::wstring text(std::size_t(SendMessageW(hwnd, CB_GETLBTEXTLEN, WPARAM(row), 0)) + 1, L'\0');
    text.resize(std::size_t(SendMessageW(hwnd, CB_GETLBTEXT, WPARAM(row), LPARAM(text.data()))));
    return win32::narrow(text);
}

}  // namespace tovrin::ui
