/*
 * Chooses and implements the launchers. makeLauncher reads the emulator path from the catalogue
 * and, off Windows, tries a Wine setup first, then pcsxr and mednafen by file name, and otherwise
 * builds a LocalLauncher with registry-tool profiles. LauncherBase reads each game's image, plugin
 * and profile from the catalogue and starts commands minimized through the context's starter. It
 * saves a profile by exporting it through the ProfileStore and then recording both catalogue keys
 * in one write burst. LocalLauncher hands the image path to the emulator unchanged. Free helpers
 * end leftover emulator processes and open the help file.
 */
#include "emulator/launcher.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "catalogue/catalogue_layout.h"
#include "catalogue/module1.h"
#include "emulator/commands.h"
#include "emulator/launch_texts.h"
#include "emulator/launcher_base.h"
#include "emulator/plugin_table.h"
#include "emulator/settings_sheet.h"
#ifdef _WIN32
#include "emulator/windows_launcher.h"
#else
#include "emulator/emulator_kind.h"
#include "emulator/mednafen_launcher.h"
#include "emulator/pcsxr_launcher.h"
#include "emulator/registry_tool_profiles.h"
#include "emulator/wine_launcher.h"
#include "emulator/wine_tools.h"
#endif
#include "platform/files/utf8_path.h"
#include "platform/plugins/plugin_loader.h"
#include "platform/processes/process_killer.h"
#include "platform/processes/process_starter.h"

namespace tovrin::emulator {

namespace {

std::string str(std::string_view text) {
    return std::string(text);
}

}  // namespace

std::unique_ptr<Launcher> makeLauncher(const LaunchContext& context) {
    // With an empty default, a catalogue without the key yields an empty path; nativeKind classes
    // that as Other.
    const std::string emulator =
        ReadIni(layout::kSectionExe, layout::kKeyExe, context.catalogue, "");
#ifdef _WIN32
    // Windows runs every emulator as it is.
    return std::make_unique<WindowsLauncher>(context, emulator);
#else
    // Wine is tried before nativeKind, so a path that winemode accepts never reaches the native
    // classification.
    if (auto setup = winemode::forEmulator(emulator))
        return std::make_unique<WineLauncher>(context, std::move(*setup));
    switch (nativeKind(emulator)) {
        case NativeKind::Pcsxr:
            return std::make_unique<PcsxrLauncher>(context, emulator, pcsxr::Places::ofUser());
        case NativeKind::Mednafen:
            return std::make_unique<MednafenLauncher>(context, emulator,
                                                      mednafen::Places::ofUser());
        case NativeKind::Other:
            break;
    }
    // Other, an empty path included, goes to the local launcher, which runs the given program with
    // the same -nogui -loadiso arguments.
    return std::make_unique<LocalLauncher>(context, emulator,
                                           std::make_unique<RegistryToolProfiles>(context));
#endif
}

// Without a busy callback the work runs inline on the caller's thread. Otherwise busy receives
// both the text and the work and decides how the work runs.
void whileBusy(const BusyWait& busy, const std::string& text, const std::function<void()>& work) {
    if (busy)
        busy(text, work);
    else
        work();
}

LauncherBase::LauncherBase(LaunchContext context, std::unique_ptr<ProfileStore> profiles)
    : context_(std::move(context)), profiles_(std::move(profiles)) {}

std::vector<ListedPlugin> LauncherBase::videoPlugins() {
    std::vector<ListedPlugin> listed;
    // Takes each entry of kGpuPlugins in table order, converted by ListedPlugin::of.
    for (const GpuPlugin& plugin : kGpuPlugins) listed.push_back(ListedPlugin::of(plugin));
    return listed;
}

std::unique_ptr<SettingsSheet> LauncherBase::settingsSheet(const GpuPlugin&) {
    // Here nullptr stands for no sheet, for any plugin.
    return nullptr;
}

std::string LauncherBase::image(int game) const {
    // Gives an empty string when the game's key is missing; launch then passes that empty path on
    // to the emulator command.
    return ReadIni(layout::kSectionJeux, layout::jeuxKey(game), context_.catalogue, "");
}

std::string LauncherBase::pluginName(int game) const {
    return ReadIni(layout::kSectionConfigJeux, layout::pluginKey(game), context_.catalogue, "");
}

std::string LauncherBase::profileName(int game) const {
    return ReadIni(layout::kSectionConfigJeux, layout::profileKey(game), context_.catalogue, "");
}

void LauncherBase::whileBusy(const std::string& text, const std::function<void()>& work) const {
    emulator::whileBusy(context_.busy, text, work);
}

bool LauncherBase::start(const Command& command, std::string* error) {
    const auto result =
        context_.starter.start(command.program, command.args, platform::WindowStyle::Minimized);
    // error is written only on failure, and it must be non-null then.
    if (!result.started) *error = result.error;
    return result.started;
}

std::string LauncherBase::pluginNotOpened(const GpuPlugin& plugin,
                                          const platform::PluginCall& call) {
    return "Le plugin vidéo « " + str(plugin.displayName) + " » ne peut pas être ouvert :\n" +
           call.reason + ".\n\nFichier : " + call.file +
           "\n\nRemettez ce fichier dans le dossier « " + str(kPluginFolder) +
           " » du programme, ou choisissez un autre plugin.";
}

LocalLauncher::LocalLauncher(LaunchContext context, std::string emulator,
                             std::unique_ptr<ProfileStore> profiles)
    : LauncherBase(std::move(context), std::move(profiles)), emulator_(std::move(emulator)) {}

// Returns the image unchanged, never fails and leaves the error slot untouched.
std::optional<std::string> LocalLauncher::imageForEmulator(const std::string& image, std::string*) {
    return image;
}

LaunchResult LocalLauncher::launch(int game) {
    std::string error;
    const std::optional<std::string> path = imageForEmulator(image(game), &error);
    // Returns NotApplied with the error text when the image cannot be handed over; nothing has
    // been started yet.
    if (!path) return {LaunchResult::Outcome::NotApplied, std::move(error)};
    const Command command = emulatorCommand(emulator_, *path);
    // A default LaunchResult is the success case.
    if (start(command, &error)) return {};
    return {LaunchResult::Outcome::EmulatorNotStarted,
            "Impossible de lancer l'émulateur « " + command.program + " » :\n" + error};
}

LaunchResult LocalLauncher::launchWithOwnSettings(int game) {
    // Failing to set the plugin or to start the emulator falls back to the plain launch; a
    // profile that cannot be applied starts nothing.
    try {
        const std::string plugin = pluginName(game);
        // With no plugin recorded for the game, it returns NoOwnSettings with no message and
        // launches nothing.
        if (plugin.empty()) return {LaunchResult::Outcome::NoOwnSettings, {}};
        std::string error;
        // An image the emulator cannot be handed stops the launch before anything changes.
        const std::optional<std::string> path = imageForEmulator(image(game), &error);
        if (!path) return {LaunchResult::Outcome::NotApplied, std::move(error)};
        ProfileResult applied = profiles().apply(plugin, profileName(game));
        // When the store reports that no plugin was chosen, the plain launch is used, as if the
        // game had no settings of its own.
        if (applied.outcome == ProfileResult::Outcome::PluginNotChosen) return launch(game);
        // Any other outcome that is not done returns NotApplied with the store's message and
        // starts nothing.
        if (!applied.done()) return {LaunchResult::Outcome::NotApplied, std::move(applied.message)};
        // The profile is applied before the emulator starts. If the start fails, control falls
        // through to launch(), which builds and tries the same command again.
        if (start(emulatorCommand(emulator_, *path), &error)) return {};
    } catch (const std::exception&) {
    }
    return launch(game);
}

std::optional<std::string> LocalLauncher::configure(const GpuPlugin& plugin) {
    const platform::PluginCall call =
        context_.plugins.call(std::string(plugin.libraryPath), kConfigureEntryPoint);
    // Any outcome other than Called becomes a user message that names the plugin, its file and the
    // reason.
    if (call.outcome == platform::PluginCall::Outcome::Called) return std::nullopt;
    return pluginNotOpened(plugin, call);
}

std::optional<std::string> LauncherBase::saveProfile(const GpuPlugin& plugin, int game) {
    const std::string folder =
        context_.appFolder + layout::kFolderSeparator + layout::kProfileFolder;
    std::error_code failure;
    // create_directories does nothing when the folder already exists; the error_code overload
    // turns a failure into a message instead of a throw.
    std::filesystem::create_directories(platform::pathFromUtf8(folder), failure);
    if (failure)
        return texts::kNotSaved + ("Le dossier « " + folder) +
               " » n'a pas pu être créé : " + failure.message() +
               ".\nVérifiez que le dossier du programme est accessible en écriture, puis "
               "enregistrez de nouveau.";
    // The profile file is written before the catalogue. If recording then fails, the exported file
    // stays on disk and the message says so.
    ProfileResult saved = profiles().save(plugin, profiles().profileFileName(game));
    if (!saved.done()) return std::move(saved.message);
    return recordProfile(plugin, game);
}

std::optional<std::string> LauncherBase::recordProfile(const GpuPlugin& plugin, int game) {
    const std::string& file = context_.catalogue;
    IniWriteBurst burst;
    // Both writes share one burst, so the catalogue is stored once. WriteIni comes first in the &&
    // expression, so the second write runs even when the first failed.
    bool stored = WriteIni(layout::kSectionConfigJeux, layout::profileKey(game),
                           profiles().profileFileName(game), file);
    stored = WriteIni(layout::kSectionConfigJeux, layout::pluginKey(game), str(plugin.libraryName),
                      file) &&
             stored;
    // commit() is evaluated first, so the burst always ends here. Success needs both the commit's
    // store and both writes to have reported true.
    if (burst.commit() && stored) return std::nullopt;
    return "Le profil vidéo a été exporté, mais le catalogue « " + file +
           " » n'a pas pu être mis à jour.\nVérifiez que ce fichier n'est pas en lecture "
           "seule et que le disque n'est pas plein, puis enregistrez de nouveau.";
}

void killProcess(platform::ProcessKiller& killer, const std::string& name) {
    killer.KillProcess(name);
}

void endLeftOverEmulators(platform::ProcessKiller& killer, const std::string& catalogue) {
    // The Windows emulator's process name is killed on every platform, and off Windows the native
    // emulator named in the catalogue is then stopped as well.
    killer.KillProcess(kEmulatorProcessName);
#ifndef _WIN32
    const std::string emulator = ReadIni(layout::kSectionExe, layout::kKeyExe, catalogue, "");
    switch (nativeKind(emulator)) {
        case NativeKind::Pcsxr:
            // pcsxr lets the polite request pass and stops on an interrupt.
            killer.InterruptProcess(pcsxr::kProcessName);
            break;
        case NativeKind::Mednafen:
            killer.KillProcess(mednafen::kProcessName);
            break;
        case NativeKind::Other:
            break;
    }
#else
    (void)catalogue;
#endif
}

std::optional<std::string> openTips(platform::ProcessStarter& starter) {
    const auto command = helpCommand();
    // Uses the same minimized start as launches, and returns the starter's error text unchanged
    // when the viewer does not start.
    const auto result =
        starter.start(command.program, command.args, platform::WindowStyle::Minimized);
    if (result.started) return std::nullopt;
    return result.error;
}

}  // namespace tovrin::emulator
