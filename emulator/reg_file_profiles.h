#pragma once

#include <string>

#include "emulator/launcher.h"
#include "emulator/profile_store.h"

namespace tovrin::emulator {

// The profiles taken in and out of the launch context's registry by the program itself,
// in regedit's .reg format, instead of by a registry tool: on Windows, where regedit.exe
// asks an administrator's consent at each start.
class RegFileProfiles final : public ProfileStore {
public:
    explicit RegFileProfiles(LaunchContext context);

    ProfileResult apply(const std::string& libraryName,
                        const std::string& profileFileName) override;
    ProfileResult save(const GpuPlugin& plugin, const std::string& profileFileName) override;

private:
    LaunchContext context_;
};

}  // namespace tovrin::emulator
