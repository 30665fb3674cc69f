#pragma once

#include <string>
#include <string_view>

namespace tovrin::text {

// Spaces and tabs only: the catalogue never treats other characters as blanks.
bool isBlank(char c);
std::string_view trimBlanks(std::string_view text);

// UTF-8 text passes unchanged; anything else is taken as Windows-1252, the code page
// catalogues written on Windows keep their accents in.
std::string toUtf8(std::string_view bytes);

bool isValidUtf8(std::string_view bytes);

// UTF-16LE bytes (after their byte-order mark) as UTF-8, and back. wellFormed
// tells whether the bytes were whole text: no odd byte, no lone surrogate.
std::string fromUtf16Le(std::string_view bytes, bool& wellFormed);
std::string toUtf16Le(std::string_view utf8);

// Section and key names match without regard to ASCII letter case only.
void asciiLowerInPlace(std::string& text);

}  // namespace tovrin::text
