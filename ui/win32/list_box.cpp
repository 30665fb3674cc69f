#include "ui/list_box.h"

#include "ui/win32/native.h"

namespace tovrin::ui {

namespace {

HWND hwndOf(const ListBox& box) {
    return Native::impl(box).hwnd;
}

}  // namespace

ListBox::ListBox(Form& owner)
    : Control(owner, Native::make(owner, L"LISTBOX", L"listbox",
                                  LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                                      WS_TABSTOP,
                                  {}, WS_EX_CLIENTEDGE)) {
    Native::ControlImpl& impl = Native::impl(*this);
    HWND hwnd = impl.hwnd;
    impl.command = [this](int code) {
        if (code == LBN_SELCHANGE) {
            // The list tells of every click, on the selected row too: only a change clicks.
            const int row = ListIndex();
            if (row == selectedRow_) return;
            selectedRow_ = row;
            if (!filling_ && onClick && row >= 0) onClick();
        } else if (code == LBN_DBLCLK) {
            selectedRow_ = ListIndex();
            if (onDblClick) onDblClick();
        }
    };
    // MouseDown comes before the list reacts. Only the left button selects: the right one
    // is the handler's to decide, the middle one does nothing to the list.
    impl.hook = [this, hwnd](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        MouseButton button;
        switch (message) {
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                button = MouseButton::Left;
                break;
            case WM_RBUTTONDOWN:
            case WM_RBUTTONDBLCLK:
                button = MouseButton::Right;
                break;
            case WM_MBUTTONDOWN:
            case WM_MBUTTONDBLCLK:
                button = MouseButton::Middle;
                break;
            case WM_CONTEXTMENU: {
                // The keyboard's menu key (or Shift+F10) asks for the same menu as a right
                // click on the selected row; a right click itself was MouseDown's.
                if (lParam != -1 || !onMouseDown) return 0;
                RECT row;
                const LRESULT at = SendMessageW(hwnd, LB_GETCURSEL, 0, 0);
                if (at < 0 ||
                    SendMessageW(hwnd, LB_GETITEMRECT, WPARAM(at), LPARAM(&row)) == LB_ERR)
                    return 0;
                onMouseDown(MouseButton::Right, 0, win32::toTwips((row.left + row.right) / 2),
                            win32::toTwips((row.top + row.bottom) / 2));
                return 0;
            }
            default:
                return std::nullopt;
        }
        // The second press of a double click is still a press.
        if (message != WM_LBUTTONDBLCLK && onMouseDown)
            onMouseDown(button, win32::shiftState(wParam), win32::toTwips(short(LOWORD(lParam))),
                        win32::toTwips(short(HIWORD(lParam))));
        if (button != MouseButton::Left) return 0;
        return std::nullopt;
    };
}

void ListBox::AddItem(const std::string& text) {
    SendMessageW(hwndOf(*this), LB_ADDSTRING, 0, LPARAM(win32::wide(text).c_str()));
}

void ListBox::setRows(int count, std::function<std::string(int row)> rowText) {
    // The rows go into the system's list whole, each read once here: a screen reader
    // reads a list's rows from the list itself. Filling the list is no selection by
    // the user: no Click.
    HWND hwnd = hwndOf(*this);
    filling_ = true;
    const bool drawn = (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
    // Drawn once at the end rather than after each row. (Turning drawing back on shows
    // a window, so a hidden list is left alone.)
    if (drawn) SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hwnd, LB_RESETCONTENT, 0, 0);
    selectedRow_ = -1;
    if (count > 0) SendMessageW(hwnd, LB_INITSTORAGE, WPARAM(count), LPARAM(count) * 32);
    // Straight to the system's list procedure: through the control's own handling each
    // row would cost some forty times as much, a matter of seconds for 30,000 games.
    const auto listProc = reinterpret_cast<WNDPROC>(GetClassLongPtrW(hwnd, GCLP_WNDPROC));
    for (int row = 0; row < count; ++row)
        CallWindowProcW(listProc, hwnd, LB_ADDSTRING, 0, LPARAM(win32::wide(rowText(row)).c_str()));
    if (drawn) {
        SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    filling_ = false;
}

void ListBox::keepRows() {
    // The rows are in the system's list already, as setRows read them.
}

void ListBox::Clear() {
    // Emptying the list is no selection by the user: no Click.
    filling_ = true;
    SendMessageW(hwndOf(*this), LB_RESETCONTENT, 0, 0);
    selectedRow_ = -1;
    filling_ = false;
}

int ListBox::ListCount() const {
    return int(SendMessageW(hwndOf(*this), LB_GETCOUNT, 0, 0));
}

std::string ListBox::List(int row) const {
    HWND hwnd = hwndOf(*this);
    const LRESULT length = SendMessageW(hwnd, LB_GETTEXTLEN, WPARAM(row), 0);
    if (row < 0 || length == LB_ERR) return {};
    std::wstring text(std::size_t(length) + 1, L'\0');
    const LRESULT got = SendMessageW(hwnd, LB_GETTEXT, WPARAM(row), LPARAM(text.data()));
    text.resize(got == LB_ERR ? 0 : std::size_t(got));
    return win32::narrow(text);
}

int ListBox::ListIndex() const {
    return int(SendMessageW(hwndOf(*this), LB_GETCURSEL, 0, 0));
}

void ListBox::setListIndex(int row) {
    // Setting the row already selected changes nothing; a list filled with a ListIndex
    // of 0 after each row costs no more than one filled without.
    if (row >= 0 && row == selectedRow_) return;
    HWND hwnd = hwndOf(*this);
    if (row < 0 || row >= ListCount()) {
        SendMessageW(hwnd, LB_SETCURSEL, WPARAM(-1), 0);
        selectedRow_ = -1;
        return;
    }
    SendMessageW(hwnd, LB_SETCURSEL, WPARAM(row), 0);
    selectedRow_ = ListIndex();
    // The system's list tells only of the user's changes; the program's click too.
    if (!filling_ && onClick && selectedRow_ >= 0) onClick();
}

bool ListBox::Selected(int row) const {
    return row >= 0 && row == ListIndex();
}

std::string ListBox::Text() const {
    return List(ListIndex());
}

void ListBox::clickAt(int x, int y) {
    const LRESULT hit = SendMessageW(hwndOf(*this), LB_ITEMFROMPOINT, 0,
                                     MAKELPARAM(win32::toPixels(x), win32::toPixels(y)));
    // The high word says the point lies outside the rows.
    if (HIWORD(hit) == 0 && int(LOWORD(hit)) < ListCount()) setListIndex(int(LOWORD(hit)));
}

void ListBox::showAllRows() {
    // The system's list holds every row as soon as it is added.
}

}  // namespace tovrin::ui
