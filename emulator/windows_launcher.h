#pragma once

#include <functional>
#include <optional>
#include <string>

#include "emulator/launcher_base.h"
#include "platform/registry/registry_win32.h"

namespace tovrin::emulator {

// The emulator on Windows itself: the plugins are loaded into the program, their
// settings live in the real registry, and a game's video profile goes in and out of it
// through the program's own .reg reader and writer instead of regedit.exe, which asks an
// administrator's consent at each start on current Windows.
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
    std::optional<std::string> exportKey(const GpuPlugin& plugin, const std::string& profile,
                                         platform::RunResult* run) override;
    std::optional<std::string> importProfile(const std::string& profileFileName) override;

    platform::WindowsRegistry profiles_;
    ShortPathLookup shortPath_;
};

}  // namespace tovrin::emulator
