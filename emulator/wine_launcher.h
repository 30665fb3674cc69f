#pragma once

#include <string>

#include "emulator/launcher_base.h"
#include "emulator/profile_store.h"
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
    LaunchResult startEmulator(int game);
    // What to tell the user when game n's image has no name the emulator can be handed.
    std::optional<std::string> unnamedImage(int game) const;

    winemode::Setup setup_;
};

// The profiles in Wine's registry, imported and exported by Wine's regedit.
class WineProfiles final : public ProfileStore {
public:
    WineProfiles(LaunchContext context, winemode::Setup setup);

    ProfileResult apply(const std::string& libraryName,
                        const std::string& profileFileName) override;
    ProfileResult save(const GpuPlugin& plugin, const std::string& profileFileName) override;

private:
    LaunchContext context_;
    winemode::Setup setup_;
};

}  // namespace tovrin::emulator
