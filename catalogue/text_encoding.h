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

// Section and key names match without regard to ASCII letter case only.
void asciiLowerInPlace(std::string& text);

}  // namespace tovrin::text
