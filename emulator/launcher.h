#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue_layout.h"

namespace tovrin::platform {
class PluginLoader;
class ProcessKiller;
class ProcessRunner;
class ProcessStarter;
class Registry;
}  // namespace tovrin::platform

namespace tovrin::emulator {

struct GpuPlugin;
struct ListedPlugin;
class SettingsSheet;

// Runs `work`, which touches no window, while the windows go on drawing and a note says
// `text`; returns once `work` has. The windows hand in their toolkit's way of doing it.
using BusyWait = std::function<void(const std::string& text, const std::function<void()>& work)>;

// Runs `work` under `busy`'s note, or at once on the caller's thread without one.
void whileBusy(const BusyWait& busy, const std::string& text, const std::function<void()>& work);

// What a launcher works with: the platform's services, the program's folder (the
// registry tool and the video profiles live there) and the catalogue file.
struct LaunchContext {
    platform::ProcessStarter& starter;
    platform::ProcessRunner& runner;
    platform::Registry& registry;
    platform::PluginLoader& plugins;
    std::string appFolder;
    std::string catalogue;
    // Without one, the work runs at once on the caller's thread.
    BusyWait busy = {};
};

struct LaunchResult {
    enum class Outcome {
        Started,
        // The game has no plugin of its own recorded: nothing was started.
        NoOwnSettings,
        // The game must not start as asked (its settings could not be applied, its image
        // cannot be handed to the emulator, or the emulator cannot run here at all):
        // nothing was started, `message` says why.
        NotApplied,
        // The emulator itself could not be started: `message` says why.
        EmulatorNotStarted,
    };
    Outcome outcome = Outcome::Started;
    std::string message;  // for the user, in French
};

// What the windows ask of the emulator's side. Every message is for the user, in French;
// the window that shows it chooses the box's title.
class Launcher {
public:
    virtual ~Launcher() = default;

    // The emulator on game n's CD image, with the settings it has.
    virtual LaunchResult launch(int game) = 0;

    // Game n's plugin made the emulator's, its video profile imported, then the emulator.
    // A game never starts with the settings of the game before: when the profile cannot be
    // applied, nothing starts.
    virtual LaunchResult launchWithOwnSettings(int game) = 0;

    // What the video window offers to choose from, in its order: the emulator's video
    // plugins (or, for an emulator without plugins, its video drivers).
    virtual std::vector<ListedPlugin> videoPlugins() = 0;

    // The settings the program shows in a window of its own for an emulator whose
    // plugins have no settings dialog; nothing when "Configurer" opens the plugin's own
    // (configure()).
    virtual std::unique_ptr<SettingsSheet> settingsSheet(const GpuPlugin& plugin) = 0;

    // The plugin's own settings dialog; returns once the user has closed it. Nothing when
    // the dialog was shown, else what to tell the user.
    virtual std::optional<std::string> configure(const GpuPlugin& plugin) = 0;

    // "Enregistrer": the plugin's settings exported into game n's video profile, then the
    // profile and the plugin recorded in the catalogue. Nothing when saved, else what to
    // tell the user; the catalogue is written only after a complete export.
    virtual std::optional<std::string> saveProfile(const GpuPlugin& plugin, int game) = 0;
};

// The launcher for the catalogue's emulator ("exe") on this platform: on Linux, Wine's
// for a Windows program, the native one for anything else.
std::unique_ptr<Launcher> makeLauncher(const LaunchContext& context);

// The same for the windows, from their services, which this layer cannot name, and
// their toolkit's busy note. The one place that says what a window's launcher is given.
template <class Services>
requires requires(const Services& services) {
    services.starter;
    services.runner;
    services.registry;
    services.plugins;
    services.appFolder;
    services.programBaseName;
}
std::unique_ptr<Launcher> launcherFor(const Services& services, BusyWait busy) {
    return makeLauncher(
        {services.starter, services.runner, services.registry, services.plugins, services.appFolder,
         layout::catalogueFile(services.appFolder, services.programBaseName), std::move(busy)});
}

// Ends every process of the user's named `name` (the emulator left running by an earlier
// session, before the main window lists the games).
void killProcess(platform::ProcessKiller& killer, const std::string& name);

// Ends the emulators an earlier session left running, before the main window lists the
// games: the Windows emulator's processes always, and those of the catalogue's emulator
// when it is one of the Linux emulators the program knows, each the way it stops.
void endLeftOverEmulators(platform::ProcessKiller& killer, const std::string& catalogue);

// Opens the emulator's tips in the help viewer, in a window of its own; the reason, in
// French, when the viewer could not be started.
std::optional<std::string> openTips(platform::ProcessStarter& starter);

}  // namespace tovrin::emulator
