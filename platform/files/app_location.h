#pragma once

#include <string>

namespace tovrin::platform {

struct AppLocation {
    std::string folder;    // without a trailing '/'
    std::string baseName;  // the program file's name without its extension
};

// Where the running program lives and what it is called: every file of
// the program's own (catalogue, profiles, tools) is found from here.
// Throws std::runtime_error if the running program cannot be located.
AppLocation currentApplication();

// The same split for any executable path (a deleted file's " (deleted)"
// mark is dropped).
AppLocation locationOf(const std::string& executablePath);

}  // namespace tovrin::platform
