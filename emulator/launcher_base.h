#pragma once

#include <optional>
#include <string>

#include "emulator/launcher.h"

namespace tovrin::platform {
struct PluginCall;
struct RunResult;
}  // namespace tovrin::platform

namespace tovrin::emulator {

struct Command;

// What every launcher does the same way: the game's values in the catalogue, the
// profile folder, the reading of an export's outcome and the catalogue's two keys.
class LauncherBase : public Launcher {
public:
    std::optional<std::string> saveProfile(const GpuPlugin& plugin, int game) final;

protected:
    explicit LauncherBase(LaunchContext context);

    // Game n's values in the catalogue, "" when missing.
    std::string image(int game) const;
    std::string pluginName(int game) const;
    std::string profileName(int game) const;

    // Runs `work` under the window's busy note, or at once without one.
    void whileBusy(const std::string& text, const std::function<void()>& work) const;

    // Starts a command without waiting for it; false with the reason in *error.
    bool start(const Command& command, std::string* error);

    // Exports the plugin's key into `profile`, a file of the profile folder. Either the
    // outcome in *run, read as our registry tool's (exit code 0 when saved,
    // kRegistryToolKeyMissing for a key that does not exist), or a whole message.
    virtual std::optional<std::string> exportKey(const GpuPlugin& plugin,
                                                 const std::string& profile,
                                                 platform::RunResult* run) = 0;

    static std::string pluginNotOpened(const GpuPlugin& plugin, const platform::PluginCall& call);

    LaunchContext context_;

private:
    std::optional<std::string> recordProfile(const GpuPlugin& plugin, int game);
};

// An emulator of the system the program runs on: its plugins load into the program and
// the launch is the same whichever registry the profiles go into; only the profile's
// import differs.
class LocalLauncher : public LauncherBase {
public:
    LaunchResult launch(int game) final;
    LaunchResult launchWithOwnSettings(int game) final;
    std::optional<std::string> configure(const GpuPlugin& plugin) final;

protected:
    LocalLauncher(LaunchContext context, std::string emulator);

    // Imports the profile and waits until it is in the registry; what to tell the user
    // when it is not.
    virtual std::optional<std::string> importProfile(const std::string& profileFileName) = 0;

    // The image's path as the emulator is handed it; nothing, with what to tell the user in
    // *problem, when it cannot be handed over. The path itself unless said otherwise.
    virtual std::optional<std::string> imageForEmulator(const std::string& image,
                                                        std::string* problem);

private:
    std::string emulator_;
};

}  // namespace tovrin::emulator
