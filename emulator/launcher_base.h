#pragma once

#include <memory>
#include <optional>
#include <string>

#include "emulator/launcher.h"
#include "emulator/profile_store.h"

namespace tovrin::platform {
struct PluginCall;
}

namespace tovrin::emulator {

struct Command;

// What every launcher does the same way: the game's values in the catalogue, the
// profile folder, the profile's save through the kind's profile store and the
// catalogue's two keys.
class LauncherBase : public Launcher {
public:
    std::optional<std::string> saveProfile(const GpuPlugin& plugin, int game) final;
    // The plugin table's six, with their own settings dialogs.
    std::vector<ListedPlugin> videoPlugins() override;
    std::unique_ptr<SettingsSheet> settingsSheet(const GpuPlugin& plugin) override;

protected:
    LauncherBase(LaunchContext context, std::unique_ptr<ProfileStore> profiles);

    // Game n's values in the catalogue, "" when missing.
    std::string image(int game) const;
    std::string pluginName(int game) const;
    std::string profileName(int game) const;

    // Runs `work` under the window's busy note, or at once without one.
    void whileBusy(const std::string& text, const std::function<void()>& work) const;

    // Starts a command without waiting for it; false with the reason in *error.
    bool start(const Command& command, std::string* error);

    static std::string pluginNotOpened(const GpuPlugin& plugin, const platform::PluginCall& call);

    ProfileStore& profiles() { return *profiles_; }

    LaunchContext context_;

private:
    std::optional<std::string> recordProfile(const GpuPlugin& plugin, int game);

    std::unique_ptr<ProfileStore> profiles_;
};

// An emulator of the system the program runs on: its plugins load into the program, and
// the launch is the same whichever profile store the settings go through.
class LocalLauncher : public LauncherBase {
public:
    LocalLauncher(LaunchContext context, std::string emulator,
                  std::unique_ptr<ProfileStore> profiles);

    LaunchResult launch(int game) final;
    LaunchResult launchWithOwnSettings(int game) final;
    std::optional<std::string> configure(const GpuPlugin& plugin) final;

protected:
    // The image's path as the emulator is handed it; nothing, with what to tell the user in
    // *problem, when it cannot be handed over. The path itself unless said otherwise.
    virtual std::optional<std::string> imageForEmulator(const std::string& image,
                                                        std::string* problem);

private:
    std::string emulator_;
};

}  // namespace tovrin::emulator
