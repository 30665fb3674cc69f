#pragma once

// Drives the Win32 windows as a user would, through the messages Windows itself sends a
// control: clicks, list selections, menu choices, typing. For the form tests.

#include <chrono>
#include <functional>
#include <string>

#include "ui/win32/native.h"

namespace tovrin::testing {

// Handles the messages waiting now.
inline void pump() {
    ui::win32::processEvents();
}

// Handles messages as they come until `done` holds; false when it still does not after
// a long while, which only a fault explains.
inline bool waitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds patience = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        pump();
    }
    return true;
}

// What a screen reader reads of a control.
inline std::string textOf(HWND hwnd) {
    return ui::win32::windowText(hwnd);
}

inline LPARAM at(POINT p) {
    return MAKELPARAM(p.x, p.y);
}

inline POINT centreOf(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return POINT{r.right / 2, r.bottom / 2};
}

// The left button pressed and released over the control: what a mouse click sends.
inline void click(HWND hwnd, POINT p) {
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(p));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, at(p));
}
inline void click(HWND hwnd) {
    click(hwnd, centreOf(hwnd));
}

// A double click: press, release, the second press as the system reports it, release.
inline void doubleClick(HWND hwnd, POINT p) {
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(p));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, at(p));
    SendMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at(p));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, at(p));
}
inline void doubleClick(HWND hwnd) {
    doubleClick(hwnd, centreOf(hwnd));
}

// A button pressed as the keyboard or an accessibility tool presses it.
inline void press(HWND button) {
    SendMessageW(button, BM_CLICK, 0, 0);
}

// The middle of a list's row, in the list's own pixels.
inline POINT rowCentre(HWND list, int row) {
    RECT r{};
    SendMessageW(list, LB_GETITEMRECT, WPARAM(row), LPARAM(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A row chosen as the keyboard chooses it: the list's selection, then its notification.
inline void selectRow(HWND list, int row) {
    SendMessageW(list, LB_SETCURSEL, WPARAM(row), 0);
    SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                 LPARAM(list));
}

inline void selectItem(HWND combo, int row) {
    SendMessageW(combo, CB_SETCURSEL, WPARAM(row), 0);
    SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 LPARAM(combo));
}

inline void rightClick(HWND hwnd, POINT p) {
    SendMessageW(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, at(p));
    SendMessageW(hwnd, WM_RBUTTONUP, 0, at(p));
}

// The entry chosen in its menu: the command the menu sends its window.
inline void choose(const ui::Form& form, const ui::Menu& entry) {
    SendMessageW(form.widget(), WM_COMMAND, MAKEWPARAM(entry.nativeEntry(), 0), 0);
}

// Text typed into a text box, each character as the keyboard sends it, after the
// box's own text is selected so that the typing replaces it.
inline void type(HWND edit, const std::string& text) {
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t c : ui::win32::wide(text)) SendMessageW(edit, WM_CHAR, WPARAM(c), 1);
}

inline void key(HWND hwnd, WPARAM virtualKey) {
    SendMessageW(hwnd, WM_KEYDOWN, virtualKey, 1);
    SendMessageW(hwnd, WM_KEYUP, virtualKey, 0xC0000001);
}

}  // namespace tovrin::testing
