#pragma once

#include <string>

#include "emulator/launcher_base.h"
#include "platform/registry/windows_registry.h"

namespace tovrin::emulator {

// The emulator on Windows itself: the plugins are loaded into the program, their
// settings live in the real registry, and a game's video profile goes in and out of it
// through the program's own .reg reader and writer instead of regedit.exe, which asks an
// administrator's consent at each start on current Windows.
class WindowsLauncher final : public LocalLauncher {
public:
    WindowsLauncher(LaunchContext context, std::string emulator);

private:
    std::optional<std::string> exportKey(const GpuPlugin& plugin, const std::string& profile,
                                         platform::RunResult* run) override;
    std::optional<std::string> importProfile(const std::string& profileFileName) override;

    platform::WindowsRegistry profiles_;
};

}  // namespace tovrin::emulator
