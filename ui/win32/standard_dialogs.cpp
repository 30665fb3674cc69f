#include "ui/win32/standard_dialogs.h"

// clang-format off
// The system headers below need it first.
#include <windows.h>
// clang-format on
#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include <vector>

#include "ui/win32/native.h"

namespace tovrin::ui {

namespace {

// The dialogs belong to the window in front, which waits for them.
HWND owner() {
    HWND active = GetActiveWindow();
    return active && IsWindowVisible(active) ? active : nullptr;
}

UINT iconOf(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Critical:
            return MB_ICONHAND;
        case MsgIcon::Exclamation:
            return MB_ICONEXCLAMATION;
        case MsgIcon::Information:
            return MB_ICONASTERISK;
        case MsgIcon::None:
            break;
    }
    return 0;
}

// The system's file and folder pickers come from libraries of their own, loaded the first
// time a picker opens; should one be missing, the user learns why nothing opened.
template <class F>
F picker(const wchar_t* library, const char* name) {
    const F function = win32::systemFunction<F>(library, name);
    if (!function)
        MessageBoxW(owner(),
                    (L"La fenêtre de choix ne peut pas s'ouvrir : la bibliothèque du système " +
                     std::wstring(library) + L" est introuvable.")
                        .c_str(),
                    L"Tovrin", MB_OK | MB_ICONHAND);
    return function;
}

std::wstring folderOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

std::wstring win32FileFilter(const std::string& filter) {
    std::wstring out = win32::wide(filter);
    for (wchar_t& c : out)
        if (c == L'|') c = L'\0';
    out += L'\0';
    out += L'\0';
    return out;
}

void Win32StandardDialogs::MsgBox(const std::string& text, MsgIcon icon, const std::string& title) {
    HWND parent = owner();
    MessageBoxW(parent, win32::wide(text).c_str(), win32::wide(title).c_str(),
                MB_OK | iconOf(icon) | (parent ? 0 : MB_TASKMODAL | MB_SETFOREGROUND));
}

std::optional<std::string> Win32StandardDialogs::ShowOpen(const std::string& filter,
                                                          const std::string& current) {
    const std::wstring filters = win32FileFilter(filter);
    const std::wstring start = folderOf(win32::wide(current));
    std::vector<wchar_t> file(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner();
    ofn.lpstrFilter = filters.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
    // The program's own files are found from its folder, never the current one: the
    // dialog must leave the current folder as it was.
    ofn.Flags =
        OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    const auto open = picker<decltype(&GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
    if (!open || !open(&ofn)) return std::nullopt;
    return win32::narrow(file.data(), lstrlenW(file.data()));
}

std::optional<std::string> Win32StandardDialogs::BrowseForFolder(const std::string& title) {
    const auto browse = picker<decltype(&SHBrowseForFolderW)>(L"shell32.dll", "SHBrowseForFolderW");
    const auto pathOf =
        picker<decltype(&SHGetPathFromIDListEx)>(L"shell32.dll", "SHGetPathFromIDListEx");
    if (!browse || !pathOf) return std::nullopt;
    win32::useCom();
    const std::wstring caption = win32::wide(title);
    BROWSEINFOW info{};
    info.hwndOwner = owner();
    // No root: the picker starts at the desktop. Only folders of the file system.
    info.pidlRoot = nullptr;
    info.lpszTitle = caption.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    PIDLIST_ABSOLUTE chosen = browse(&info);
    if (!chosen) return std::nullopt;
    std::vector<wchar_t> path(32768, L'\0');
    const bool found = pathOf(chosen, path.data(), DWORD(path.size()), 0);
    CoTaskMemFree(chosen);
    if (!found || !path[0]) return std::nullopt;
    return win32::narrow(path.data(), lstrlenW(path.data()));
}

}  // namespace tovrin::ui
