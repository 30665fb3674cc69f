/*
 * Catalogue text helpers over the platform text library: they trim blanks, pick UTF-8 or
 * Windows-1252 for raw bytes, convert UTF-16LE both ways, and lowercase ASCII letters only.
 */
#include "catalogue/text_encoding.h"

#include "platform/text/text_encoding.h"

namespace tovrin::text {
namespace {

bool isAscii(std::string_view bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string toUtf8(std::string_view bytes) {
    // The ASCII loop spares plain files the full validator. Input that is not valid UTF-8 as a
    // whole is converted entirely as Windows-1252, so "caf\xE9" becomes "café".
    if (isAscii(bytes) || platform::text::isValidUtf8(bytes)) return std::string(bytes);
    return platform::text::windows1252ToUtf8(bytes);
}

bool isValidUtf8(std::string_view bytes) {
    return platform::text::isValidUtf8(bytes);
}

std::string fromUtf16Le(std::string_view bytes, bool& wellFormed) {
    const std::u16string units = platform::text::fromUtf16LeBytes(bytes);
    // An odd byte count marks the text as not well formed even when every decoded unit is.
    wellFormed = bytes.size() % 2 == 0 && platform::text::isWellFormedUtf16(units);
    return platform::text::utf16ToUtf8(units);
}

std::string toUtf16Le(std::string_view utf8) {
    return platform::text::toUtf16LeBytes(platform::text::utf8ToUtf16(utf8));
}

void asciiLowerInPlace(std::string& text) {
    for (char& c : text) {
        // Only A to Z change. The bytes of multibyte UTF-8 characters are all at least 0x80 and
        // never match, so accented letters keep their case.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

}  // namespace tovrin::text
