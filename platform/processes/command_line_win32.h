#pragma once

#include <string>
#include <string_view>
#include <vector>

// Windows hands a program one command line, not a list: the program's C runtime (or
// CommandLineToArgvW) cuts it back into arguments. These write a line that comes back
// cut exactly as the list was: blanks, quotes, backslashes before a quote or at the end,
// empty arguments and accents (UTF-8 in, UTF-8 out; the caller widens).
namespace tovrin::platform {

// One argument after the program's name.
std::string quoteArgument(std::string_view argument);

// The program's name first, between quotes (a path cannot hold one), then the arguments.
std::string commandLineOf(std::string_view program, const std::vector<std::string>& args);

}  // namespace tovrin::platform
