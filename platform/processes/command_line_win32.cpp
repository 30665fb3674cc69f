#include "platform/processes/command_line_win32.h"

namespace tovrin::platform {

std::string quoteArgument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
        return std::string(argument);
    }
    // Between quotes, backslashes are plain characters except before a quote: there
    // 2n of them stand for n, and 2n + 1 for n and a quote that does not close.
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows: the backslashes before it are doubled too.
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::string commandLineOf(std::string_view program, const std::vector<std::string>& args) {
    // The program's name is read up to the next quote, without any escape.
    std::string line = "\"" + std::string(program) + "\"";
    for (const std::string& argument : args) {
        line += ' ';
        line += quoteArgument(argument);
    }
    return line;
}

}  // namespace tovrin::platform
