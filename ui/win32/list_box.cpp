#include "ui/list_box.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ui/win32/native.h"

namespace tovrin::ui {

// The list keeps its rows itself; the system's list only counts them, keeps the
// selection, scrolls and asks for a row's text as it draws it (a list without data of
// its own, drawn by us). A list of 30,000 games then shows as soon as one of 3 does, and
// reads only the names it shows. Whatever asks the system's list for a row's text, this
// program or a screen reader in another, is answered from here.
struct ListRows {
    // Rows given as a count and a source, read when shown or asked for...
    std::function<std::string(int)> source;
    int sourceCount = 0;
    // ...or added one by one, or taken in from the source.
    std::vector<std::wstring> kept;
    // How many rows the system's list was told of: rows added reach it at the next
    // turn of the event loop, or before it next handles anything, in one go.
    int told = 0;
    bool flushPosted = false;
    // A text asked for its length is given as read then: the caller sized its buffer by it.
    int lengthRow = -1;
    std::wstring lengthText;

    int count() const { return source ? sourceCount : int(kept.size()); }

    // A row's text ends at its first NUL, as the system's own list keeps it: a name read
    // with NUL bytes in it is drawn and read out the same way.
    std::wstring text(int row) const {
        if (row < 0 || row >= count()) return {};
        std::wstring text = source ? win32::wide(source(row)) : kept[std::size_t(row)];
        if (const std::size_t nul = text.find(L'\0'); nul != std::wstring::npos) text.resize(nul);
        return text;
    }

    void takeInSource() {
        if (!source) return;
        const auto from = std::exchange(source, nullptr);
        kept.reserve(std::size_t(sourceCount));
        for (int row = 0; row < sourceCount; ++row) kept.push_back(win32::wide(from(row)));
        sourceCount = 0;
    }

    void forget() {
        source = nullptr;
        sourceCount = 0;
        kept.clear();
        kept.shrink_to_fit();
        told = 0;
        lengthRow = -1;
        lengthText.clear();
    }
};

namespace {

// Posted to the list itself: rows were added since the system's list was last told.
constexpr UINT kRowsAddedMessage = WM_APP + 30;

HWND hwndOf(const ListBox& box) {
    return Native::impl(box).hwnd();
}

ListRows& rowsOf(const ListBox& box) {
    return *Native::impl(box).rows;
}

// The system's own list procedure, past the control's handling: what the list itself
// does with a message.
LRESULT systemList(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    static const auto proc = reinterpret_cast<WNDPROC>(GetClassLongPtrW(hwnd, GCLP_WNDPROC));
    return CallWindowProcW(proc, hwnd, message, wParam, lParam);
}

// Tells the system's list how many rows there are now, keeping its selection.
void tellCount(HWND hwnd, ListRows& rows) {
    if (rows.told == rows.count()) return;
    rows.told = rows.count();
    systemList(hwnd, LB_SETCOUNT, WPARAM(rows.told), 0);
}

// A row's height is its font's, as the system's list of texts has it.
void fitRowHeight(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    const int height = std::clamp(int(metrics.tmHeight), 1, 255);
    if (systemList(hwnd, LB_GETITEMHEIGHT, 0, 0) != height)
        systemList(hwnd, LB_SETITEMHEIGHT, 0, height);
}

// A row drawn as the system's list of texts draws it, in the colours the window gave the
// list, or the selection's.
void drawRow(const DRAWITEMSTRUCT& item, const ListRows& rows) {
    HDC dc = item.hDC;
    RECT box = item.rcItem;
    if (item.itemAction == ODA_FOCUS) {
        DrawFocusRect(dc, &box);
        return;
    }
    if (int(item.itemID) < 0) return;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    COLORREF oldBack = 0, oldText = 0;
    if (selected) {
        oldBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    const std::wstring text = rows.text(int(item.itemID));
    ExtTextOutW(dc, box.left + 1, box.top, ETO_OPAQUE | ETO_CLIPPED, &box, text.c_str(),
                UINT(text.size()), nullptr);
    if (selected) {
        SetBkColor(dc, oldBack);
        SetTextColor(dc, oldText);
    }
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &box);
}

// The next row after `from` (going round) whose text begins with `typed`, ignoring case,
// as a list of texts finds it when a letter is typed; -1 when none does.
int rowStartingWith(const ListRows& rows, int from, wchar_t typed) {
    const int n = rows.count();
    if (n == 0) return -1;
    wchar_t wanted[2] = {typed, 0};
    CharUpperBuffW(wanted, 1);
    for (int step = 1; step <= n; ++step) {
        const int row = ((from < 0 ? -1 : from) + step) % n;
        std::wstring text = rows.text(row);
        if (text.empty()) continue;
        CharUpperBuffW(text.data(), 1);
        if (text[0] == wanted[0]) return row;
    }
    return -1;
}

}  // namespace

ListBox::ListBox(Form& owner)
    : Control(owner, Native::make(owner, L"LISTBOX", L"listbox",
                                  LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NODATA |
                                      LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
                                  {}, WS_EX_CLIENTEDGE)) {
    Native::ControlImpl& impl = Native::impl(*this);
    HWND hwnd = impl.hwnd();
    impl.rows = std::make_shared<ListRows>();
    // The list has texts, as whoever reads it from outside must know to ask for them: the
    // system's list took its way of working from the style it was made with.
    SetWindowLongW(hwnd, GWL_STYLE, GetWindowLongW(hwnd, GWL_STYLE) | LBS_HASSTRINGS);
    fitRowHeight(hwnd);
    impl.fit = [hwnd] { fitRowHeight(hwnd); };
    impl.drawItem = [this](const DRAWITEMSTRUCT& item) { drawRow(item, rowsOf(*this)); };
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
        ListRows& rows = rowsOf(*this);
        // Rows added are counted before the list handles anything, from anyone.
        if (message == kRowsAddedMessage) rows.flushPosted = false;
        tellCount(hwnd, rows);
        MouseButton button;
        switch (message) {
            case kRowsAddedMessage:
                return 0;
            case LB_GETTEXTLEN: {
                const int row = int(wParam);
                if (row < 0 || row >= rows.count()) return LB_ERR;
                rows.lengthRow = row;
                rows.lengthText = rows.text(row);
                return LRESULT(rows.lengthText.size());
            }
            case LB_GETTEXT: {
                const int row = int(wParam);
                if (row < 0 || row >= rows.count() || !lParam) return LB_ERR;
                std::wstring text =
                    row == rows.lengthRow ? std::move(rows.lengthText) : rows.text(row);
                rows.lengthRow = -1;
                rows.lengthText.clear();
                std::copy(text.begin(), text.end(), reinterpret_cast<wchar_t*>(lParam));
                reinterpret_cast<wchar_t*>(lParam)[text.size()] = L'\0';
                return LRESULT(text.size());
            }
            case WM_CHAR: {
                // A letter typed selects the next row that begins with it.
                const auto typed = wchar_t(wParam);
                if (typed < L' ') return std::nullopt;
                const int caret = int(systemList(hwnd, LB_GETCARETINDEX, 0, 0));
                const int row = rowStartingWith(rows, caret, typed);
                if (row < 0) return 0;
                systemList(hwnd, LB_SETCURSEL, WPARAM(row), 0);
                SendMessageW(GetParent(hwnd), WM_COMMAND,
                             MAKEWPARAM(GetDlgCtrlID(hwnd), LBN_SELCHANGE), LPARAM(hwnd));
                return 0;
            }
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
    ListRows& rows = rowsOf(*this);
    rows.takeInSource();
    rows.kept.push_back(win32::wide(text));
    if (!rows.flushPosted) {
        rows.flushPosted = true;
        PostMessageW(hwndOf(*this), kRowsAddedMessage, 0, 0);
    }
}

void ListBox::setRows(int count, std::function<std::string(int row)> rowText) {
    // The rows are read as they are drawn or asked for. Filling the list is no selection
    // by the user: no Click.
    HWND hwnd = hwndOf(*this);
    ListRows& rows = rowsOf(*this);
    filling_ = true;
    systemList(hwnd, LB_RESETCONTENT, 0, 0);
    rows.forget();
    selectedRow_ = -1;
    if (count > 0) {
        rows.source = std::move(rowText);
        rows.sourceCount = count;
    }
    tellCount(hwnd, rows);
    filling_ = false;
}

void ListBox::keepRows() {
    rowsOf(*this).takeInSource();
}

void ListBox::Clear() {
    // Emptying the list is no selection by the user: no Click.
    filling_ = true;
    systemList(hwndOf(*this), LB_RESETCONTENT, 0, 0);
    rowsOf(*this).forget();
    selectedRow_ = -1;
    filling_ = false;
}

int ListBox::ListCount() const {
    return rowsOf(*this).count();
}

std::string ListBox::List(int row) const {
    const ListRows& rows = rowsOf(*this);
    if (row < 0 || row >= rows.count()) return {};
    return win32::narrow(rows.text(row));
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

void ListBox::clickAt(int x, int y) {
    const LRESULT hit = SendMessageW(hwndOf(*this), LB_ITEMFROMPOINT, 0,
                                     MAKELPARAM(win32::toPixels(x), win32::toPixels(y)));
    // The high word says the point lies outside the rows.
    if (HIWORD(hit) == 0 && int(LOWORD(hit)) < ListCount()) setListIndex(int(LOWORD(hit)));
}

void ListBox::showAllRows() {
    tellCount(hwndOf(*this), rowsOf(*this));
}

}  // namespace tovrin::ui
