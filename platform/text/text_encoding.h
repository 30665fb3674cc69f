#pragma once

#include <optional>
#include <string>
#include <string_view>

// Text as this program keeps it (UTF-8, this platform's code page) and as Windows stores and
// writes it: UTF-16LE in the registry and in Notepad's "Unicode" files, Windows-1252 in old
// files and in catalogues written on Windows.
namespace tovrin::text {

// The byte-order marks a file may open with: UTF-8's (Notepad's "UTF-8") and UTF-16LE's
// (Notepad's "Unicode", and regedit's exports).
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeMark = "\xFF\xFE";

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

// UTF-16LE bytes (after their byte-order mark) as UTF-8, and back. wellFormed
// tells whether the bytes were whole text: no odd byte, no lone surrogate.
std::string fromUtf16Le(std::string_view bytes, bool& wellFormed);
std::string toUtf16Le(std::string_view utf8);

std::string windows1252ToUtf8(std::string_view bytes);
// The Windows-1252 byte of one UTF-16 unit, if it has one.
std::optional<char> windows1252Byte(char16_t unit);

// UTF-8 text passes unchanged; anything else is taken as Windows-1252, the code page
// catalogues written on Windows keep their accents in.
std::string toUtf8(std::string_view bytes);

// Registry names compare as Windows compares them: without regard to case
// (ASCII and Latin-1 letters).
std::string foldCase(std::string_view utf8);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The catalogue's section and key names match without regard to ASCII letter case only.
void asciiLowerInPlace(std::string& text);

// Spaces and tabs only: the catalogue never treats other characters as blanks.
bool isBlank(char c);
std::string_view trimBlanks(std::string_view text);

}  // namespace tovrin::text
