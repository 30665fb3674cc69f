#include "platform/files/short_path.h"

#include <windows.h>

#include "platform/text/wide_text.h"

namespace tovrin::platform {

bool fitsAnsiCodePage(std::string_view utf8) {
    const std::wstring wide = text::widen(utf8);
    if (wide.empty()) return true;
    const UINT codePage = GetACP();
    // Windows set to UTF-8 for its ANSI programs holds every character; the flags below are
    // refused for it.
    if (codePage == CP_UTF8) return text::narrow(wide) == utf8;
    BOOL usedDefault = FALSE;
    const int size =
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(),
                            static_cast<int>(wide.size()), nullptr, 0, nullptr, &usedDefault);
    // A malformed text came back from widen() with U+FFFD, which no ANSI code page holds.
    return size > 0 && !usedDefault && text::narrow(wide) == utf8;
}

std::optional<std::string> shortPathName(const std::string& path) {
    const std::wstring wide = text::widen(path);
    DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring shortPath(size, L'\0');
    // The file may be renamed in between: the size asked for again says so.
    size = GetShortPathNameW(wide.c_str(), shortPath.data(), size);
    if (size == 0 || size >= shortPath.size()) return std::nullopt;
    shortPath.resize(size);
    return text::narrow(shortPath);
}

}  // namespace tovrin::platform
