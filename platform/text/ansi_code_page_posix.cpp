/*
 * Converts between UTF-8 and Windows-1252 on systems other than Windows, where Windows-1252 is
 * taken as the ANSI code page.
 */
#include "platform/text/ansi_code_page.h"

#include "platform/text/text_encoding.h"

namespace tovrin::text {

std::string ansiToUtf8(std::string_view bytes) {
    return windows1252ToUtf8(bytes);
}

std::optional<std::string> utf8ToAnsi(std::string_view utf8) {
    if (!isValidUtf8(utf8)) return std::nullopt;
    std::string bytes;
    bytes.reserve(utf8.size());
    // Each UTF-16 unit must map to exactly one Windows-1252 byte; a single unit without one fails
    // the whole conversion.
    for (const char16_t unit : utf8ToUtf16(utf8)) {
        const std::optional<char> byte = windows1252Byte(unit);
        if (!byte) return std::nullopt;
        bytes += *byte;
    }
    return bytes;
}

}  // namespace tovrin::text
