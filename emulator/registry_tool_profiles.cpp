/*
 * Applies and saves a game's video profile by running the registry tool found beside the program,
 * with a time limit on each run. apply first writes the chosen plugin into the registry, then runs
 * the import command and waits for it under the busy note; save runs the export command the same
 * way. Each RunResult is turned into a ProfileResult: importFailed words the import's failures and
 * readExport the export's. readExport is also how the Wine profiles read Wine's export.
 */
#include "emulator/registry_tool_profiles.h"

#include <filesystem>
#include <system_error>

#include "emulator/commands.h"
#include "emulator/launch_texts.h"
#include "emulator/plugin_table.h"
#include "platform/files/utf8_path.h"
#include "platform/processes/process_runner.h"
#include "platform/registry/registry.h"

namespace tovrin::emulator {

namespace {

using platform::RunResult;
using texts::kNotStarted;

// Message for an import that did not end with exit code 0. A tool that could not be found, started
// or finished in time is named as the cause; a tool that ran and failed is blamed on the profile,
// which is told apart as missing or bad.
std::string importFailed(const std::string& appFolder, const std::string& profile,
                         const RunResult& run) {
    using Outcome = RunResult::Outcome;
    const std::string tool = std::string("l'outil « ") + kRegistryTool + " »";
    switch (run.outcome) {
        case Outcome::NotFound:
            return kNotStarted + tool +
                   ", qui applique ses réglages vidéo, est introuvable dans le dossier du "
                   "programme (« " +
                   appFolder +
                   " »).\n\nRéinstallez Tovrin pour le remettre à sa place, puis relancez le jeu.";
        case Outcome::NotExecutable:
        case Outcome::NotStarted:
            return kNotStarted + tool +
                   ", qui applique ses réglages vidéo, n'a pas pu être lancé :\n" + run.error +
                   "\n\nRéinstallez Tovrin, puis relancez le jeu.";
        case Outcome::TimedOut:
            return kNotStarted + tool +
                   " devait appliquer ses réglages vidéo, mais n'a pas terminé en " +
                   std::to_string(kProfileImportTimeout.count()) +
                   " secondes.\n\nL'ordinateur est peut-être très occupé : réessayez dans un "
                   "instant.";
        case Outcome::Finished:
            break;
    }
    // Reached only for Outcome::Finished with a non-zero exit code; a profile file that is not
    // there explains the failure better than the tool's code.
    std::error_code failure;
    if (!std::filesystem::is_regular_file(platform::pathFromUtf8(profile), failure))
        return texts::missingProfile(profile);
    return texts::badProfile(profile, texts::withReason("n'a pas pu être appliqué (code " +
                                                            std::to_string(run.exitCode) + ")",
                                                        run.errorOutput));
}

}  // namespace

RegistryToolProfiles::RegistryToolProfiles(LaunchContext context) : context_(std::move(context)) {}

ProfileResult RegistryToolProfiles::apply(const std::string& libraryName,
                                          const std::string& profileFileName) {
    std::string error;
    if (!context_.registry.RegWrite(kVideoPluginValue, libraryName, "REG_SZ", &error))
        return {ProfileResult::Outcome::PluginNotChosen, std::move(error)};
    // The emulator reads its settings as it starts: it must not start before the import
    // is over, however long a loaded machine makes it.
    const Command command = profileImportCommand(context_.appFolder, profileFileName);
    RunResult run;
    whileBusy(context_.busy, texts::kBusyApplying, [&] {
        run = context_.runner.run(command.program, command.args, kProfileImportTimeout);
    });
    // Anything but a finished run with exit code 0, a timeout included, leaves the game unstarted.
    if (run.outcome == RunResult::Outcome::Finished && run.exitCode == 0) return {};
    return ProfileResult::failed(
        importFailed(context_.appFolder, profilePath(context_.appFolder, profileFileName), run));
}

ProfileResult RegistryToolProfiles::save(const GpuPlugin& plugin,
                                         const std::string& profileFileName) {
    const std::string profile = profilePath(context_.appFolder, profileFileName);
    const Command command = profileExportCommand(profile, std::string(plugin.registryKey));
    RunResult run;
    // A busy disk can hold the tool for seconds: the windows draw meanwhile, and take no
    // second click.
    whileBusy(context_.busy, texts::kBusySaving, [&] {
        run = context_.runner.run(command.program, command.args, kProfileExportTimeout);
    });
    return readExport(plugin, profile, run);
}

ProfileResult readExport(const GpuPlugin& plugin, const std::string& profile,
                         const RunResult& run) {
    using Outcome = RunResult::Outcome;
    const std::string tool = std::string("L'outil « ") + kRegistryTool + " »";
    // Runs that did not finish are answered before the exit code is read, each with its own
    // advice: reinstall for a tool that is missing or cannot start, retry for one that ran out of
    // time.
    switch (run.outcome) {
        case Outcome::NotFound:
            return ProfileResult::failed(
                texts::kNotSaved + tool +
                " est introuvable dans le dossier du programme.\n"
                "Réinstallez Tovrin pour le remettre à sa place, puis enregistrez de nouveau.");
        case Outcome::NotExecutable:
        case Outcome::NotStarted:
            return ProfileResult::failed(texts::kNotSaved + tool + " n'a pas pu être lancé :\n" +
                                         run.error +
                                         "\nRéinstallez Tovrin, puis enregistrez de nouveau.");
        case Outcome::TimedOut:
            return ProfileResult::failed(texts::kNotSaved + tool +
                                         " n'a pas terminé l'exportation à temps.\nRéessayez "
                                         "dans un instant.");
        case Outcome::Finished:
            break;
    }
    if (run.exitCode == 0) return {};
    if (run.exitCode == kRegistryToolKeyMissing)
        return {ProfileResult::Outcome::NoSettings, texts::noSettings(plugin.displayName)};
    // The error output goes into the message as it is, so whatever the tool, or exportProfile for
    // Wine, put there is what the user reads.
    return ProfileResult::failed(texts::notWritten(profile, run.errorOutput));
}

}  // namespace tovrin::emulator
