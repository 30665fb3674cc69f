#include "emulator/windows_launcher.h"

#include <filesystem>
#include <system_error>

#include "emulator/commands.h"
#include "emulator/launch_texts.h"
#include "emulator/plugin_table.h"
#include "platform/files/short_path.h"
#include "platform/files/utf8_path.h"
#include "platform/processes/process_runner.h"
#include "platform/text/ansi_code_page.h"

namespace tovrin::emulator {

namespace {

using texts::kNotStarted;
using texts::kSaveAgain;

std::string profileNotApplied(const std::string& profile, const std::string& reason) {
    std::error_code failure;
    if (!std::filesystem::is_regular_file(platform::pathFromUtf8(profile), failure))
        return kNotStarted + std::string("le profil vidéo de ce jeu, « ") + profile +
               " », est introuvable." + kSaveAgain;
    return kNotStarted + std::string("le profil vidéo de ce jeu, « ") + profile +
           " », n'a pas pu être appliqué" + (reason.empty() ? "." : " :\n" + reason) + kSaveAgain;
}

}  // namespace

WindowsLauncher::WindowsLauncher(LaunchContext context, std::string emulator)
    : WindowsLauncher(std::move(context), std::move(emulator), platform::shortPathName) {}

WindowsLauncher::WindowsLauncher(LaunchContext context, std::string emulator,
                                 ShortPathLookup shortPath)
    : LocalLauncher(std::move(context), std::move(emulator)), shortPath_(std::move(shortPath)) {}

std::optional<std::string> WindowsLauncher::imageForEmulator(const std::string& image,
                                                             std::string* problem) {
    if (text::utf8ToAnsi(image)) return image;
    const std::optional<std::string> shortPath = shortPath_(image);
    // An image that is not there: the emulator says so, as for any other missing image.
    if (!shortPath) return image;
    // A volume without short names gives the long path back, which does not fit either.
    if (text::utf8ToAnsi(*shortPath)) return shortPath;
    *problem = texts::noImageName(image);
    return std::nullopt;
}

std::optional<std::string> WindowsLauncher::importProfile(const std::string& profileFileName) {
    const std::string profile = profilePath(context_.appFolder, profileFileName);
    bool imported = false;
    std::string error;
    // The emulator reads its settings as it starts: it starts once the import is over.
    whileBusy(texts::kBusyApplying,
              [&] { imported = profiles_.importFile(platform::pathFromUtf8(profile), &error); });
    if (imported) return std::nullopt;
    return profileNotApplied(profile, error);
}

// Told to the base as the registry tool of the other systems would have answered, so
// that the user reads the same messages: 0 once saved, kRegistryToolKeyMissing for a key
// that does not exist yet, anything else with the reason as its error output.
std::optional<std::string> WindowsLauncher::exportKey(const GpuPlugin& plugin,
                                                      const std::string& profile,
                                                      platform::RunResult* run) {
    std::string error;
    platform::WindowsRegistry::Export outcome = platform::WindowsRegistry::Export::Failed;
    whileBusy(texts::kBusySaving, [&] {
        outcome = profiles_.exportKey(std::string(plugin.registryKey),
                                      platform::pathFromUtf8(profile), &error);
    });
    run->outcome = platform::RunResult::Outcome::Finished;
    switch (outcome) {
        case platform::WindowsRegistry::Export::Written:
            run->exitCode = 0;
            break;
        case platform::WindowsRegistry::Export::KeyMissing:
            run->exitCode = kRegistryToolKeyMissing;
            break;
        case platform::WindowsRegistry::Export::Failed:
            run->exitCode = 1;
            run->errorOutput = error;
            break;
    }
    return std::nullopt;
}

}  // namespace tovrin::emulator
