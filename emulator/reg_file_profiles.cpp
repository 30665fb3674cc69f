/*
 * Chooses a game's video plugin and moves its settings profile between a .reg file in the program
 * folder and the launch context's registry, with no separate registry tool. apply writes the
 * plugin value, then imports the profile. save exports the plugin's key into the profile file.
 * Both run their slow step under the busy note and turn each failure into a ProfileResult carrying
 * the text to show.
 */
#include "emulator/reg_file_profiles.h"

#include <filesystem>
#include <system_error>

#include "emulator/commands.h"
#include "emulator/launch_texts.h"
#include "emulator/plugin_table.h"
#include "platform/files/utf8_path.h"
#include "platform/registry/registry.h"

namespace tovrin::emulator {

using platform::Registry;

RegFileProfiles::RegFileProfiles(LaunchContext context) : context_(std::move(context)) {}

ProfileResult RegFileProfiles::apply(const std::string& libraryName,
                                     const std::string& profileFileName) {
    std::string error;
    // The plugin value is written before the import, so a failure here stops before any profile
    // setting is touched; it is reported as PluginNotChosen with the registry's own error.
    if (!context_.registry.RegWrite(kVideoPluginValue, libraryName, "REG_SZ", &error))
        return {ProfileResult::Outcome::PluginNotChosen, std::move(error)};
    const std::string profile = profilePath(context_.appFolder, profileFileName);
    bool imported = false;
    // The emulator reads its settings as it starts: it starts once the import is over.
    whileBusy(context_.busy, texts::kBusyApplying, [&] {
        imported = context_.registry.importFile(platform::pathFromUtf8(profile), &error);
    });
    if (imported) return {};
    std::error_code failure;
    // The error_code overload gives false instead of throwing, so an unreadable path also counts
    // as a missing profile.
    if (!std::filesystem::is_regular_file(platform::pathFromUtf8(profile), failure))
        return ProfileResult::failed(texts::missingProfile(profile));
    return ProfileResult::failed(
        texts::badProfile(profile, texts::withReason("n'a pas pu être appliqué", error)));
}

ProfileResult RegFileProfiles::save(const GpuPlugin& plugin, const std::string& profileFileName) {
    const std::string profile = profilePath(context_.appFolder, profileFileName);
    std::string error;
    Registry::Export outcome = Registry::Export::Failed;
    whileBusy(context_.busy, texts::kBusySaving, [&] {
        outcome = context_.registry.exportKey(std::string(plugin.registryKey),
                                              platform::pathFromUtf8(profile), &error);
    });
    switch (outcome) {
        case Registry::Export::Written:
            return {};
        case Registry::Export::KeyMissing:
            return {ProfileResult::Outcome::NoSettings, texts::noSettings(plugin.displayName)};
        case Registry::Export::Failed:
            break;
    }
    return ProfileResult::failed(texts::notWritten(profile, error));
}

}  // namespace tovrin::emulator
