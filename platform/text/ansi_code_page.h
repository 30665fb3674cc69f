#pragma once

#include <optional>
#include <string>
#include <string_view>

// The system's ANSI code page: the one Windows' "A" functions speak, and so the one a
// catalogue that Windows wrote keeps its accents in. On Windows it is the system's own
// (GetACP); elsewhere Windows-1252, what the French systems these catalogues come from use.
namespace tovrin::text {

std::string ansiToUtf8(std::string_view bytes);

// Nothing when a character has no place in the code page: a best-fit letter or a '?'
// would name another file, or another game.
std::optional<std::string> utf8ToAnsi(std::string_view utf8);

}  // namespace tovrin::text
