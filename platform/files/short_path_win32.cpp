#include "platform/files/short_path.h"

#include <windows.h>

#include "platform/text/wide_text.h"

namespace tovrin::platform {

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
