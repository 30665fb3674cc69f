/*
 * Runs a Windows emulator under Wine for a game and keeps its video profiles in Wine's registry.
 * Before starting anything, WineLauncher checks that Wine was found and that the game's image has
 * a name the emulator can take. launchWithOwnSettings also has WineProfiles apply the game's
 * plugin and profile first. configure opens a plugin's settings through a helper run by Wine.
 * WineProfiles does its imports and exports through winemode, each under a busy note while Wine
 * works.
 */
#include "emulator/wine_launcher.h"

#include "emulator/launch_texts.h"
#include "emulator/plugin_table.h"
#include "emulator/registry_tool_profiles.h"
#include "platform/plugins/plugin_loader.h"
#include "platform/processes/process_runner.h"

namespace tovrin::emulator {

namespace {

constexpr const char* kBusyApplying =
    "Application des réglages vidéo du jeu dans Wine…\nLe premier démarrage de Wine peut "
    "prendre quelques secondes.";
constexpr const char* kBusyConfiguring =
    "Les réglages du plugin vidéo sont ouverts dans une fenêtre de Wine.\nFermez-la pour "
    "revenir à la configuration vidéo.";
constexpr const char* kBusySaving = "Enregistrement des réglages du plugin vidéo depuis Wine…";
constexpr const char* kActionLaunch = "Le jeu ne peut pas être lancé";
constexpr const char* kActionConfigure = "Les réglages du plugin ne peuvent pas être ouverts";
constexpr const char* kActionSave = "Le profil vidéo n'a pas été enregistré";

}  // namespace

// Base classes are built before members, so WineProfiles gets its copy of setup before setup_
// takes it by move.
WineLauncher::WineLauncher(LaunchContext context, winemode::Setup setup)
    : LauncherBase(context, std::make_unique<WineProfiles>(context, setup)),
      setup_(std::move(setup)) {}

LaunchResult WineLauncher::launch(int game) {
    // setup_.wine is empty when no Wine was found; the launch stops with a message naming the
    // package to install.
    if (!setup_.wine)
        return {LaunchResult::Outcome::NotApplied, winemode::wineMissing(setup_, kActionLaunch)};
    if (auto problem = unnamedImage(game))
        return {LaunchResult::Outcome::NotApplied, std::move(*problem)};
    return startEmulator(game);
}

std::optional<std::string> WineLauncher::unnamedImage(int game) const {
    const std::string path = image(game);
    if (winemode::imageName(setup_, path)) return std::nullopt;
    return texts::noImageName(path);
}

LaunchResult WineLauncher::launchWithOwnSettings(int game) {
    if (!setup_.wine)
        return {LaunchResult::Outcome::NotApplied, winemode::wineMissing(setup_, kActionLaunch)};
    const std::string plugin = pluginName(game);
    // A game with no plugin of its own is not an error: NoOwnSettings comes back with an empty
    // message, and nothing is applied.
    if (plugin.empty()) return {LaunchResult::Outcome::NoOwnSettings, {}};
    // Before Wine writes anything in its registry.
    if (auto problem = unnamedImage(game))
        return {LaunchResult::Outcome::NotApplied, std::move(*problem)};
    ProfileResult applied = profiles().apply(plugin, profileName(game));
    // A failed apply returns before startEmulator, so the emulator is not started on whatever
    // settings the registry held before.
    if (!applied.done()) return {LaunchResult::Outcome::NotApplied, std::move(applied.message)};
    return startEmulator(game);
}

LaunchResult WineLauncher::startEmulator(int game) {
    std::string error;
    // start reports a failure through error, which is placed after the emulator's path in the
    // message.
    if (start(winemode::emulatorCommand(setup_, image(game)), &error)) return {};
    return {LaunchResult::Outcome::EmulatorNotStarted,
            "Impossible de lancer l'émulateur « " + setup_.emulator + " » avec Wine :\n" + error};
}

std::optional<std::string> WineLauncher::configure(const GpuPlugin& plugin) {
    if (!setup_.wine) return winemode::wineMissing(setup_, kActionConfigure);
    winemode::ConfigureResult result;
    whileBusy(kBusyConfiguring, [&] {
        result = winemode::configure(context_.runner, setup_, context_.appFolder,
                                     std::string(plugin.libraryPath));
    });
    // A problem text means the helper is missing or Wine failed. Otherwise the call's outcome
    // decides, and anything but Called is worded by pluginNotOpened from the outcome and reason
    // set in winemode::configure.
    if (!result.problem.empty()) return result.problem;
    if (result.call.outcome == platform::PluginCall::Outcome::Called) return std::nullopt;
    return pluginNotOpened(plugin, result.call);
}

WineProfiles::WineProfiles(LaunchContext context, winemode::Setup setup)
    : context_(std::move(context)), setup_(std::move(setup)) {}

ProfileResult WineProfiles::apply(const std::string& libraryName,
                                  const std::string& profileFileName) {
    if (!setup_.wine) return ProfileResult::failed(winemode::wineMissing(setup_, kActionLaunch));
    bool applied = false;
    std::string problem;
    whileBusy(context_.busy, kBusyApplying, [&] {
        applied = winemode::applyGameSettings(context_.runner, setup_, context_.appFolder, libraryName,
                                          profileFileName, &problem);
    });
    // applyGameSettings fills problem on each path that returns false, so a failure always carries
    // a message.
    if (applied) return {};
    return ProfileResult::failed(std::move(problem));
}

ProfileResult WineProfiles::save(const GpuPlugin& plugin, const std::string& profileFileName) {
    if (!setup_.wine) return ProfileResult::failed(winemode::wineMissing(setup_, kActionSave));
    const std::string profile = profilePath(context_.appFolder, profileFileName);
    platform::RunResult run;
    whileBusy(context_.busy, kBusySaving, [&] {
        run =
            winemode::exportProfile(context_.runner, setup_, profile, std::string(plugin.registryKey));
    });
    // Wine's export is read as our registry tool's, with the same messages.
    return readExport(plugin, profile, run);
}

}  // namespace tovrin::emulator
