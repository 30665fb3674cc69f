#pragma once

#include <chrono>
#include <string>

#include "emulator/launcher.h"
#include "emulator/profile_store.h"

namespace tovrin::platform {
struct RunResult;
}

namespace tovrin::emulator {

// Our registry tool imports a profile in milliseconds; a machine so loaded that it takes
// longer than this is better told than waited on.
inline constexpr std::chrono::seconds kProfileImportTimeout{30};
// And exports one key as fast.
inline constexpr std::chrono::seconds kProfileExportTimeout{5};

// The profiles of an emulator of this system: its plugins keep their settings in our
// registry store, which our registry tool beside the program imports and exports.
class RegistryToolProfiles final : public ProfileStore {
public:
    explicit RegistryToolProfiles(LaunchContext context);

    ProfileResult apply(const std::string& libraryName,
                        const std::string& profileFileName) override;
    ProfileResult save(const GpuPlugin& plugin, const std::string& profileFileName) override;

private:
    LaunchContext context_;
};

// What a registry tool's export of the plugin's key into `profile` came to, read as our
// tool answers: exit code 0 once saved, kRegistryToolKeyMissing for a key that does not
// exist yet, any other with the reason on its error output.
ProfileResult readExport(const GpuPlugin& plugin, const std::string& profile,
                         const platform::RunResult& run);

}  // namespace tovrin::emulator
