#include "platform/files/app_location.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "platform/files/utf8_path.h"

namespace tovrin::platform {

namespace {

constexpr std::string_view kDeletedMark = " (deleted)";

// readlink gives no length up front, so grow the buffer until it fits.
std::string readLink(const char* path) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path, buffer.data(), buffer.size());
        if (n < 0) {
            throw std::runtime_error(
                std::string("Impossible de trouver le dossier du programme : ") +
                std::strerror(errno));
        }
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

AppLocation locationOf(const std::string& executablePath) {
    std::string path = executablePath;
    // The kernel marks a program file replaced while running (a rebuild);
    // the folder is still the right one.
    if (path.size() > kDeletedMark.size() && path.ends_with(kDeletedMark)) {
        path.resize(path.size() - kDeletedMark.size());
    }
    const std::filesystem::path p = pathFromUtf8(path);
    AppLocation location;
    location.folder = utf8Of(p.parent_path());
    while (location.folder.size() > 1 && location.folder.back() == '/') {
        location.folder.pop_back();
    }
    location.baseName = utf8Of(p.stem());
    return location;
}

AppLocation currentApplication() {
    return locationOf(readLink("/proc/self/exe"));
}

}  // namespace tovrin::platform
