#pragma once

#include <chrono>
#include <string>

#include "emulator/launcher_base.h"

namespace tovrin::emulator {

// Our registry tool imports a profile in milliseconds; a machine so loaded that it takes
// longer than this is better told than waited on.
inline constexpr std::chrono::seconds kProfileImportTimeout{30};
// And exports one key as fast.
inline constexpr std::chrono::seconds kProfileExportTimeout{5};

// An emulator for this system: the plugins are this system's libraries, loaded into the
// program, and their settings live in our registry store, which our registry tool beside
// the program imports and exports.
class NativeLauncher final : public LocalLauncher {
public:
    NativeLauncher(LaunchContext context, std::string emulator);

private:
    std::optional<std::string> exportKey(const GpuPlugin& plugin, const std::string& profile,
                                         platform::RunResult* run) override;
    std::optional<std::string> importProfile(const std::string& profileFileName) override;

};

}  // namespace tovrin::emulator
