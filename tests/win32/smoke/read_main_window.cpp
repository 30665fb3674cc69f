// Reads the program's main window as a screen reader would, from another process: waits
// for a shown window of the program titled as asked, then prints its title and the rows
// of its lists, one a line, in UTF-8; which of the picture codecs and the accessibility
// layer the program has loaded, before and after a screen reader first asks the window
// about itself; then presses the button with the caption given, as an accessibility tool
// presses it. Exits 1 when no such window or button came.
// Usage: read_main_window.exe TITLE [SECONDS [BUTTON]]

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/text/wide_text.h"

namespace {

std::string utf8(const std::wstring& text) {
    return tovrin::text::narrow(text);
}

std::wstring textOf(HWND hwnd) {
    wchar_t buffer[1024] = {};
    // The message, not GetWindowText: it reads the windows of another process too. Not
    // given up on the system's "hung" (five seconds without a look at its messages),
    // which a program reaches while it starts on a loaded machine, its window shown
    // before it first looks.
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 1024, LPARAM(buffer), SMTO_NORMAL, 20'000, nullptr);
    return buffer;
}

struct Search {
    std::wstring caption;
    HWND found = nullptr;
};

BOOL CALLBACK findButton(HWND child, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    if (lstrcmpiW(name, L"Button") == 0 && IsWindowVisible(child) &&
        textOf(child) == search->caption) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK printList(HWND child, LPARAM) {
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    if (lstrcmpiW(name, L"ListBox") != 0 || !IsWindowVisible(child)) return TRUE;
    std::printf("list %s\n", utf8(textOf(child)).c_str());
    const LRESULT count = SendMessageW(child, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring row(std::size_t(SendMessageW(child, LB_GETTEXTLEN, WPARAM(i), 0)) + 1, L'\0');
        row.resize(std::size_t(SendMessageW(child, LB_GETTEXT, WPARAM(i), LPARAM(row.data()))));
        std::printf("row %s\n", utf8(row).c_str());
    }
    return TRUE;
}

// The libraries of the program that its first frame does not need, as it has them now:
// "modules -" when it has none of them.
void printLoaded(HWND window) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
    std::vector<HMODULE> modules(1024);
    DWORD bytes = 0;
    std::string found;
    if (process && EnumProcessModules(process, modules.data(), DWORD(modules.size() * sizeof(HMODULE)),
                                      &bytes)) {
        modules.resize(std::min<std::size_t>(modules.size(), bytes / sizeof(HMODULE)));
        for (const wchar_t* watched : {L"windowscodecs.dll", L"oleacc.dll"})
            for (HMODULE module : modules) {
                wchar_t name[MAX_PATH] = {};
                if (GetModuleBaseNameW(process, module, name, MAX_PATH) &&
                    lstrcmpiW(name, watched) == 0) {
                    found += " " + utf8(watched);
                    break;
                }
            }
    } else {
        found = " (unreadable)";
    }
    if (process) CloseHandle(process);
    std::printf("modules%s\n", found.empty() ? " -" : found.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    const std::wstring title = argv[1];
    const int seconds = argc > 2 ? _wtoi(argv[2]) : 60;
    for (int tenth = 0; tenth < seconds * 10; ++tenth) {
        HWND window = FindWindowW(L"TovrinForm", title.c_str());
        if (window && IsWindowVisible(window)) {
            std::printf("window %s\n", utf8(textOf(window)).c_str());
            EnumChildWindows(window, printList, 0);
            printLoaded(window);
            // A screen reader's first question: what the window is.
            DWORD_PTR answer = 0;
            SendMessageTimeoutW(window, WM_GETOBJECT, 0, LPARAM(OBJID_CLIENT), SMTO_ABORTIFHUNG,
                                60000, &answer);
            printLoaded(window);
            if (argc < 4) return 0;
            Search search{argv[3]};
            EnumChildWindows(window, findButton, LPARAM(&search));
            if (!search.found) {
                std::printf("no button %s\n", utf8(search.caption).c_str());
                return 1;
            }
            SendMessageW(search.found, BM_CLICK, 0, 0);
            std::printf("pressed %s\n", utf8(search.caption).c_str());
            return 0;
        }
        Sleep(100);
    }
    std::printf("no shown window titled %s\n", utf8(title).c_str());
    return 1;
}
