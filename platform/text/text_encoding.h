#pragma once

#include <string>
#include <string_view>

// The conversions the registry needs between this platform's UTF-8 and
// what Windows stores and writes: UTF-16LE, and Windows-1252 in old files.
namespace tovrin::platform::text {

bool isValidUtf8(std::string_view bytes);

// Malformed input becomes U+FFFD rather than being dropped silently.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

// No unpaired surrogate: the text survives a trip through UTF-8.
bool isWellFormedUtf16(std::u16string_view utf16);

// UTF-16LE as bytes, without a byte-order mark. An odd last byte is no unit
// and is left out.
std::u16string fromUtf16LeBytes(std::string_view bytes);
std::string toUtf16LeBytes(std::u16string_view utf16);

std::string windows1252ToUtf8(std::string_view bytes);

// Registry names compare as Windows compares them: without regard to case
// (ASCII and Latin-1 letters).
std::string foldCase(std::string_view utf8);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace tovrin::platform::text
