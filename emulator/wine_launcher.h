#pragma once

#include <string>

#include "emulator/launcher_base.h"
#include "emulator/wine_tools.h"

namespace tovrin::emulator {

// A Windows emulator on Linux: the emulator, its 32-bit plugins and its registry are
// Wine's. Wine may take seconds to start, so everything it does for the windows is waited
// for under the busy note.
class WineLauncher final : public LauncherBase {
public:
    WineLauncher(LaunchContext context, winemode::Setup setup);

    LaunchResult launch(int game) override;
    LaunchResult launchWithOwnSettings(int game) override;
    std::optional<std::string> configure(const GpuPlugin& plugin) override;

private:
    std::optional<std::string> exportKey(const GpuPlugin& plugin, const std::string& profile,
                                         platform::RunResult* run) override;
    LaunchResult startEmulator(int game);
    // What to tell the user when game n's image has no name the emulator can be handed.
    std::optional<std::string> unnamedImage(int game) const;

    winemode::Setup setup_;
};

}  // namespace tovrin::emulator
