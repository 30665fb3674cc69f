#include "emulator/launcher.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "catalogue/catalogue_layout.h"
#include "catalogue/module1.h"
#include "emulator/commands.h"
#include "emulator/launcher_base.h"
#include "emulator/plugin_table.h"
#ifdef _WIN32
#include "emulator/windows_launcher.h"
#else
#include "emulator/native_launcher.h"
#include "emulator/wine_launcher.h"
#include "emulator/wine_tools.h"
#endif
#include "platform/files/utf8_path.h"
#include "platform/plugins/plugin_loader.h"
#include "platform/processes/process_killer.h"
#include "platform/processes/process_runner.h"
#include "platform/processes/process_starter.h"
#include "platform/registry/registry.h"

namespace tovrin::emulator {

namespace {

std::string str(std::string_view text) {
    return std::string(text);
}

std::string exportFailed(const GpuPlugin& plugin, const std::string& profile,
                         const platform::RunResult& run) {
    using Outcome = platform::RunResult::Outcome;
    const std::string notSaved = "Le profil vidéo n'a pas été enregistré.\n\n";
    switch (run.outcome) {
        case Outcome::NotFound:
            return notSaved + "L'outil « " + kRegistryTool +
                   " » est introuvable dans le dossier du programme.\n"
                   "Réinstallez Tovrin pour le remettre à sa place, puis enregistrez de nouveau.";
        case Outcome::NotExecutable:
        case Outcome::NotStarted:
            return notSaved + "L'outil « " + kRegistryTool + " » n'a pas pu être lancé :\n" +
                   run.error + "\nRéinstallez Tovrin, puis enregistrez de nouveau.";
        case Outcome::TimedOut:
            return notSaved + "L'outil « " + kRegistryTool +
                   " » n'a pas terminé l'exportation à temps.\nRéessayez dans un instant.";
        case Outcome::Finished:
            break;
    }
    if (run.exitCode == kRegistryToolKeyMissing)
        return notSaved + "Le plugin « " + str(plugin.displayName) +
               " » n'a pas encore de réglages.\nCliquez sur « Configurer », validez les "
               "réglages du plugin, puis cliquez de nouveau sur « Enregistrer ».";
    std::string reason = run.errorOutput;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    return notSaved + "Le fichier « " + profile + " » n'a pas pu être écrit" +
           (reason.empty() ? "." : " :\n" + reason) + "\n\nVérifiez que le dossier « " +
           layout::kProfileFolder +
           " » du programme est accessible en écriture et que le disque n'est pas plein, puis "
           "enregistrez de nouveau.";
}

}  // namespace

std::unique_ptr<Launcher> makeLauncher(const LaunchContext& context) {
    const std::string emulator =
        ReadIni(layout::kSectionExe, layout::kKeyExe, context.catalogue, "");
#ifdef _WIN32
    // Windows runs every emulator as it is.
    return std::make_unique<WindowsLauncher>(context, emulator);
#else
    if (auto setup = winemode::forEmulator(emulator))
        return std::make_unique<WineLauncher>(context, std::move(*setup));
    return std::make_unique<NativeLauncher>(context, emulator);
#endif
}

LauncherBase::LauncherBase(LaunchContext context) : context_(std::move(context)) {}

std::string LauncherBase::image(int game) const {
    return ReadIni(layout::kSectionJeux, layout::jeuxKey(game), context_.catalogue, "");
}

std::string LauncherBase::pluginName(int game) const {
    return ReadIni(layout::kSectionConfigJeux, layout::pluginKey(game), context_.catalogue, "");
}

std::string LauncherBase::profileName(int game) const {
    return ReadIni(layout::kSectionConfigJeux, layout::profileKey(game), context_.catalogue, "");
}

void LauncherBase::whileBusy(const std::string& text, const std::function<void()>& work) const {
    if (context_.busy)
        context_.busy(text, work);
    else
        work();
}

bool LauncherBase::start(const Command& command, std::string* error) {
    const auto result =
        context_.starter.start(command.program, command.args, platform::WindowStyle::Minimized);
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

LocalLauncher::LocalLauncher(LaunchContext context, std::string emulator)
    : LauncherBase(std::move(context)), emulator_(std::move(emulator)) {}

std::optional<std::string> LocalLauncher::imageForEmulator(const std::string& image, std::string*) {
    return image;
}

LaunchResult LocalLauncher::launch(int game) {
    std::string error;
    const std::optional<std::string> path = imageForEmulator(image(game), &error);
    if (!path) return {LaunchResult::Outcome::NotApplied, std::move(error)};
    const Command command = emulatorCommand(emulator_, *path);
    if (start(command, &error)) return {};
    return {LaunchResult::Outcome::EmulatorNotStarted,
            "Impossible de lancer l'émulateur « " + command.program + " » :\n" + error};
}

LaunchResult LocalLauncher::launchWithOwnSettings(int game) {
    // Failing to set the plugin or to start the emulator falls back to the plain launch, as
    // it always did; a profile that cannot be applied starts nothing.
    try {
        const std::string plugin = pluginName(game);
        if (plugin.empty()) return {LaunchResult::Outcome::NoOwnSettings, {}};
        std::string error;
        // An image the emulator cannot be handed stops the launch before anything changes.
        const std::optional<std::string> path = imageForEmulator(image(game), &error);
        if (!path) return {LaunchResult::Outcome::NotApplied, std::move(error)};
        if (!context_.registry.RegWrite(kVideoPluginValue, plugin, "REG_SZ", &error))
            return launch(game);
        if (auto problem = importProfile(profileName(game)))
            return {LaunchResult::Outcome::NotApplied, std::move(*problem)};
        if (start(emulatorCommand(emulator_, *path), &error)) return {};
    } catch (const std::exception&) {
    }
    return launch(game);
}

std::optional<std::string> LocalLauncher::configure(const GpuPlugin& plugin) {
    const platform::PluginCall call =
        context_.plugins.call(std::string(plugin.libraryPath), kConfigureEntryPoint);
    if (call.outcome == platform::PluginCall::Outcome::Called) return std::nullopt;
    return pluginNotOpened(plugin, call);
}

std::optional<std::string> LauncherBase::saveProfile(const GpuPlugin& plugin, int game) {
    const std::string folder =
        context_.appFolder + layout::kFolderSeparator + layout::kProfileFolder;
    std::error_code failure;
    std::filesystem::create_directories(platform::pathFromUtf8(folder), failure);
    if (failure)
        return "Le profil vidéo n'a pas été enregistré.\n\nLe dossier « " + folder +
               " » n'a pas pu être créé : " + failure.message() +
               ".\nVérifiez que le dossier du programme est accessible en écriture, puis "
               "enregistrez de nouveau.";
    const std::string profile = profilePath(context_.appFolder, layout::profileFileName(game));
    platform::RunResult run;
    if (auto problem = exportKey(plugin, profile, &run)) return problem;
    if (run.outcome != platform::RunResult::Outcome::Finished || run.exitCode != 0)
        return exportFailed(plugin, profile, run);
    return recordProfile(plugin, game);
}

std::optional<std::string> LauncherBase::recordProfile(const GpuPlugin& plugin, int game) {
    const std::string& file = context_.catalogue;
    IniWriteBurst burst;
    bool stored = WriteIni(layout::kSectionConfigJeux, layout::profileKey(game),
                           layout::profileFileName(game), file);
    stored = WriteIni(layout::kSectionConfigJeux, layout::pluginKey(game), str(plugin.libraryName),
                      file) &&
             stored;
    if (burst.commit() && stored) return std::nullopt;
    return "Le profil vidéo a été exporté, mais le catalogue « " + file +
           " » n'a pas pu être mis à jour.\nVérifiez que ce fichier n'est pas en lecture "
           "seule et que le disque n'est pas plein, puis enregistrez de nouveau.";
}

void killProcess(platform::ProcessKiller& killer, const std::string& name) {
    killer.KillProcess(name);
}

std::optional<std::string> openTips(platform::ProcessStarter& starter) {
    const auto command = helpCommand();
    const auto result =
        starter.start(command.program, command.args, platform::WindowStyle::Minimized);
    if (result.started) return std::nullopt;
    return result.error;
}

}  // namespace tovrin::emulator
