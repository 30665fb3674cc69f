#pragma once

#include <optional>
#include <string>

// An ANSI program (one built for the A functions, as the emulator is) receives its command
// line in the system's ANSI code page. A path that the code page cannot hold reaches it by
// the short (8.3) name the file system keeps for each long name, when it keeps one.
namespace tovrin::platform {

#ifdef _WIN32
// GetShortPathNameW: the path with each part by its short name where the volume keeps one.
// A volume without short names gives the path back as it is. Nothing when the file cannot
// be found.
std::optional<std::string> shortPathName(const std::string& path);
#endif

}  // namespace tovrin::platform
