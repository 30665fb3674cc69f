/*
 * Starts an emulator built for this system after writing a game's video profile into the registry
 * store that the plugins read. The store is reached only through a registry tool that sits beside
 * the program, run as a child process through the context's runner. importProfile blocks behind a
 * busy notice until the import ends, because the emulator reads its settings as it starts. It
 * turns any failed run into one French message for the user. exportKey runs the export the same
 * way and hands the run's outcome back to the caller.
 */
#include "emulator/native_launcher.h"

#include <filesystem>
#include <system_error>

#include "emulator/commands.h"
#include "emulator/launch_texts.h"
#include "emulator/plugin_table.h"
#include "platform/files/utf8_path.h"
#include "platform/processes/process_runner.h"
#include "platform/registry/registry_store.h"

namespace tovrin::emulator {

namespace {

using texts::kBusyApplying;
using texts::kBusySaving;
using texts::kNotStarted;
using texts::kSaveAgain;

// Drops only trailing line ends, so "bad key\r\n" becomes "bad key". Leading and inner text stay
// as the tool wrote them.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::string importFailed(const std::string& appFolder, const std::string& profile,
                         const platform::RunResult& run) {
    using Outcome = platform::RunResult::Outcome;
    const std::string tool = std::string("l'outil « ") + kRegistryTool + " »";
    // Cases where the tool never ran to an end get their own message here. Only a finished run
    // falls through to the checks on the profile below.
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
    // This check runs only once the tool has finished. A profile file that has vanished is
    // reported as missing rather than by the tool's exit code.
    std::error_code failure;
    // The error_code overload makes a path that cannot be examined count as missing instead of
    // throwing.
    if (!std::filesystem::is_regular_file(platform::pathFromUtf8(profile), failure))
        return kNotStarted + std::string("le profil vidéo de ce jeu, « ") + profile +
               " », est introuvable." + kSaveAgain;
    const std::string reason = trimmed(run.errorOutput);
    // Example: exit code 1 with stderr "x\n" gives "(code 1) :\nx". Empty stderr ends the sentence
    // at "(code 1).". Both end with kSaveAgain.
    return kNotStarted + std::string("le profil vidéo de ce jeu, « ") + profile +
           " », n'a pas pu être appliqué (code " + std::to_string(run.exitCode) + ")" +
           (reason.empty() ? "." : " :\n" + reason) + kSaveAgain;
}

}  // namespace

NativeLauncher::NativeLauncher(LaunchContext context, std::string emulator)
    : LocalLauncher(std::move(context), std::move(emulator)) {}

std::optional<std::string> NativeLauncher::importProfile(const std::string& profileFileName) {
    // The emulator reads its settings as it starts: it must not start before the import
    // is over, however long a loaded machine makes it.
    const Command command = profileImportCommand(context_.appFolder, profileFileName);
    platform::RunResult run;
    // The run happens inside whileBusy, so the notice stays up for the whole import, for as long
    // as the timeout allows.
    whileBusy(kBusyApplying, [&] {
        run = context_.runner.run(command.program, command.args, kProfileImportTimeout);
    });
    // Success needs both a finished run and exit code 0. A timeout, a failure to start, or a
    // non-zero code all lead to importFailed.
    if (run.outcome == platform::RunResult::Outcome::Finished && run.exitCode == 0)
        return std::nullopt;
    // The message names the full profile path, built from the program folder, not just the file
    // name the caller gave.
    return importFailed(context_.appFolder, profilePath(context_.appFolder, profileFileName), run);
}

std::optional<std::string> NativeLauncher::exportKey(const GpuPlugin& plugin,
                                                     const std::string& profile,
                                                     platform::RunResult* run) {
    // The registry key is copied into a std::string because the command takes owned strings, while
    // GpuPlugin holds views.
    const Command command = profileExportCommand(profile, std::string(plugin.registryKey));
    // A busy disk can hold the tool for seconds: the windows draw meanwhile, and take no
    // second click.
    whileBusy(kBusySaving, [&] {
        *run = context_.runner.run(command.program, command.args, kProfileExportTimeout);
    });
    // The tool's outcome goes back only through *run, which must point to a valid RunResult. The
    // returned message is empty whatever the run did.
    return std::nullopt;
}

}  // namespace tovrin::emulator
