#pragma once

// Tovrin.exe driven from another program, as a player's screen reader or a second
// program on the same desktop meets it: its windows found by its process, read through
// window messages, its buttons pressed, its keyboard and mouse used through the system's
// input. Nothing here reaches inside the program.

#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/wide_text.h"

namespace tovrin::testing {

using namespace std::chrono_literals;

inline std::string utf8(const std::wstring& text) {
    return tovrin::text::narrow(text);
}

inline std::wstring wide(const std::string& text) {
    return tovrin::text::widen(text);
}

// What a screen reader reads of a window: the message, not GetWindowText, which does
// not read the controls of another process.
inline std::string textOf(HWND hwnd) {
    std::vector<wchar_t> buffer(8192, L'\0');
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, buffer.size(), LPARAM(buffer.data()),
                             SMTO_NORMAL, 20'000, &length))
        return {};
    return utf8(std::wstring(buffer.data(), std::size_t(length)));
}

inline std::wstring classOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// A window that still handles its messages. Not the system's own "hung" (five seconds
// without a look at its messages), which a loaded machine reaches while the program
// starts: a frozen window does not answer in twenty.
inline bool answers(HWND hwnd) {
    DWORD_PTR ignored = 0;
    return IsWindow(hwnd) &&
           SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 20'000, &ignored) != 0;
}

// Waits for `done`, checking it every few milliseconds; false when it still does not
// hold after `patience`, which only a fault explains.
inline bool waitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds patience = 60s) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        Sleep(20);
    }
    return true;
}

struct WindowSearch {
    DWORD process = 0;  // 0: any
    const wchar_t* windowClass = nullptr;
    std::vector<HWND> found;
};

inline BOOL CALLBACK collect(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if ((search->process == 0 || owner == search->process) && IsWindowVisible(window) &&
        (!search->windowClass || lstrcmpiW(classOf(window).c_str(), search->windowClass) == 0))
        search->found.push_back(window);
    return TRUE;
}

// The shown children of a window, of one class ("Button", "Edit", "ListBox"...).
inline std::vector<HWND> childrenOf(HWND top, const wchar_t* windowClass) {
    WindowSearch search{0, windowClass, {}};
    EnumChildWindows(top, collect, LPARAM(&search));
    return search.found;
}

inline HWND buttonOf(HWND top, const std::string& caption) {
    for (HWND button : childrenOf(top, L"Button"))
        if (textOf(button) == caption) return button;
    return nullptr;
}

inline std::vector<std::string> rowsOf(HWND list) {
    std::vector<std::string> rows;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring row(std::size_t(SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0)) + 1, L'\0');
        row.resize(std::size_t(SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(row.data()))));
        rows.push_back(utf8(row));
    }
    return rows;
}

// A message box as it is read out: its title and its text.
struct MessageSeen {
    HWND box = nullptr;
    std::string title;
    std::string text;
};

inline MessageSeen read(HWND box) {
    MessageSeen seen{box, textOf(box), {}};
    for (HWND label : childrenOf(box, L"Static")) {
        const std::string text = textOf(label);
        if (!text.empty()) seen.text += (seen.text.empty() ? "" : "\n") + text;
    }
    return seen;
}

// One Tovrin.exe, started on its own and ended when the test is done with it.
class Program {
public:
    explicit Program(const std::filesystem::path& exe) {
        std::wstring command = L"\"" + exe.wstring() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        // Started from elsewhere than its folder: it must find its catalogue by itself.
        if (CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &process_)) {
            CloseHandle(process_.hThread);
            process_.hThread = nullptr;
        }
    }
    // One already running, found by the full path of its program.
    static std::unique_ptr<Program> find(const std::wstring& exe,
                                         std::chrono::milliseconds patience = 60s) {
        std::unique_ptr<Program> found;
        waitUntil(
            [&] {
                const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
                PROCESSENTRY32W entry{};
                entry.dwSize = sizeof(entry);
                for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
                     more = Process32NextW(snapshot, &entry)) {
                    const HANDLE process = OpenProcess(
                        PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                        entry.th32ProcessID);
                    if (!process) continue;
                    std::wstring image(32768, L'\0');
                    DWORD length = DWORD(image.size());
                    if (QueryFullProcessImageNameW(process, 0, image.data(), &length) &&
                        lstrcmpiW(image.c_str(), exe.c_str()) == 0) {
                        found.reset(new Program());
                        found->process_.hProcess = process;
                        found->process_.dwProcessId = entry.th32ProcessID;
                    } else {
                        CloseHandle(process);
                    }
                }
                CloseHandle(snapshot);
                return found != nullptr;
            },
            patience);
        return found;
    }
    ~Program() {
        if (!process_.hProcess) return;
        TerminateProcess(process_.hProcess, 0);
        WaitForSingleObject(process_.hProcess, 60'000);
        CloseHandle(process_.hProcess);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return process_.hProcess != nullptr; }
    bool running() const {
        return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
    }
    DWORD id() const { return process_.dwProcessId; }

    // Its shown top-level windows, of one class when given one: "TovrinForm" for its own
    // windows, "#32770" for its message boxes, "#32768" for its open menus.
    std::vector<HWND> windows(const wchar_t* windowClass = nullptr) const {
        WindowSearch search{id(), windowClass, {}};
        EnumWindows(collect, LPARAM(&search));
        return search.found;
    }

    // Its form of that caption, once shown.
    HWND waitForm(const std::string& caption, std::chrono::milliseconds patience = 60s) const {
        HWND found = nullptr;
        waitUntil(
            [&] {
                for (HWND form : windows(L"TovrinForm"))
                    if (textOf(form) == caption) found = form;
                return found != nullptr || !running();
            },
            patience);
        return found;
    }

    // The next message box it shows, read; none when it shows its form of that caption
    // (when one is given) with no message box first, or ends, or nothing comes.
    std::optional<MessageSeen> nextMessage(std::optional<std::string> formCaption = {},
                                           std::chrono::milliseconds patience = 60s) const {
        std::optional<MessageSeen> seen;
        waitUntil(
            [&] {
                const std::vector<HWND> boxes = windows(L"#32770");
                if (!boxes.empty()) {
                    // Its text comes with the box; wait for its OK button too.
                    if (!buttonOf(boxes.front(), "OK")) return false;
                    seen = read(boxes.front());
                    return true;
                }
                if (formCaption)
                    for (HWND form : windows(L"TovrinForm"))
                        if (textOf(form) == *formCaption) return true;
                return !running();
            },
            patience);
        return seen;
    }

private:
    Program() = default;
    PROCESS_INFORMATION process_{};
};

// Closes a message box as a player does, with its OK button, and waits until it is gone.
inline bool pressOk(const MessageSeen& seen) {
    HWND ok = buttonOf(seen.box, "OK");
    if (!ok) return false;
    PostMessageW(ok, BM_CLICK, 0, 0);
    return waitUntil([&] { return !IsWindow(seen.box) || !IsWindowVisible(seen.box); });
}

// The system's own input, as the keyboard and the mouse make it: it goes to the window
// in front, through the system's queue, like a player's.
inline void pressKey(WORD virtualKey) {
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = virtualKey;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

inline void moveMouseTo(POINT screen) {
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = MulDiv(screen.x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
    move.mi.dy = MulDiv(screen.y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &move, sizeof(INPUT));
}

enum class Button { Left, Right };

// A click, or a double click with `times` 2, of one button where the pointer goes.
inline void clickAt(POINT screen, Button button = Button::Left, int times = 1) {
    moveMouseTo(screen);
    for (int click = 0; click < times; ++click) {
        INPUT buttons[2] = {};
        buttons[0].type = buttons[1].type = INPUT_MOUSE;
        const bool left = button == Button::Left;
        buttons[0].mi.dwFlags = left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
        buttons[1].mi.dwFlags = left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP;
        SendInput(2, buttons, sizeof(INPUT));
    }
}

inline POINT centreOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace tovrin::testing
