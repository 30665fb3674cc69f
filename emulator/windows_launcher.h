#pragma once

#include <functional>
#include <optional>
#include <string>

#include "emulator/launcher_base.h"

namespace tovrin::emulator {

// The emulator on Windows itself: the plugins are loaded into the program, their
// settings live in the real registry, and a game's video profile goes in and out of it
// through the program's own .reg reader and writer (RegFileProfiles).
class WindowsLauncher final : public LocalLauncher {
public:
    // A path's short name as the file system gives it (platform::shortPathName); nothing
    // when the file cannot be found.
    using ShortPathLookup = std::function<std::optional<std::string>(const std::string& path)>;

    WindowsLauncher(LaunchContext context, std::string emulator);
    WindowsLauncher(LaunchContext context, std::string emulator, ShortPathLookup shortPath);

private:
    // The emulator is an ANSI program: an image whose path the ANSI code page cannot hold
    // is handed over by its short name.
    std::optional<std::string> imageForEmulator(const std::string& image,
                                                std::string* problem) override;

    ShortPathLookup shortPath_;
};

}  // namespace tovrin::emulator
