#include "platform/files/app_location.h"

#include <windows.h>

#include <stdexcept>

#include "platform/files/system_error_win32.h"
#include "platform/files/utf8_path.h"

namespace tovrin::platform {

AppLocation locationOf(const std::string& executablePath) {
    const std::filesystem::path p = pathFromUtf8(executablePath);
    AppLocation location;
    location.folder = utf8Of(p.parent_path());
    // "C:\" keeps its separator: "C:" alone would name the drive's current folder.
    while (location.folder.size() > 3 &&
           (location.folder.back() == '\\' || location.folder.back() == '/')) {
        location.folder.pop_back();
    }
    location.baseName = utf8Of(p.stem());
    return location;
}

AppLocation currentApplication() {
    // GetModuleFileNameW says nothing of the length it needs: grow until it fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) {
            throw std::runtime_error("Impossible de trouver le dossier du programme : " +
                                     win32::systemMessage(GetLastError()));
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return locationOf(utf8Of(std::filesystem::path(path)));
}

}  // namespace tovrin::platform
