#pragma once

#include <string>
#include <string_view>

namespace tovrin::text {

// Spaces and tabs only: the catalogue never treats other characters as blanks.
bool isBlank(char c);
std::string_view trimBlanks(std::string_view text);

bool isValidUtf8(std::string_view bytes);

// Catalogues written on Windows hold their accents in Windows-1252. Bytes that
// code page leaves undefined map to the control characters of the same number,
// as Windows itself converts them.
std::string windows1252ToUtf8(std::string_view bytes);

// UTF-8 text passes unchanged; anything else is taken as Windows-1252.
std::string toUtf8(std::string_view bytes);

// Section and key names match without regard to ASCII letter case only.
void asciiLowerInPlace(std::string& text);

}  // namespace tovrin::text
