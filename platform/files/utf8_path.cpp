#include "platform/files/utf8_path.h"

namespace tovrin::platform {

std::filesystem::path pathFromUtf8(std::string_view utf8) {
    // char8_t says "this is UTF-8" to path's constructor; the copy is of bytes only.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace tovrin::platform
