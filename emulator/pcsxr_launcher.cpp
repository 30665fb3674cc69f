/*
 * Drives Debian's pcsxr. It starts the emulator on a game's disc image, lists the GPU plugins it
 * can load, opens a plugin's own settings dialog, and moves a game's video profile into and out of
 * that plugin's settings file. Places derives the config file and plugin folder from the home
 * folder, and a PluginsDir line overrides the default folder. configValue and withConfigValue read
 * and rewrite pcsxr.cfg line by line. Profiles::apply first points the Gpu line at the game's
 * plugin and then copies the profile over the plugin's settings file. PcsxrLauncher reaches
 * Profiles through its base and starts the emulator with -nogui once apply is done.
 */
#include "emulator/pcsxr_launcher.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

#include "emulator/launch_texts.h"
#include "emulator/plugin_table.h"
#include "platform/files/file_io.h"
#include "platform/files/utf8_path.h"
#include "platform/plugins/plugin_loader.h"
#include "platform/processes/process_runner.h"

namespace fs = std::filesystem;

namespace tovrin::emulator::pcsxr {

namespace {

// env is where coreutils puts it on every Debian; the runner takes no working folder.
constexpr const char* kEnv = "/usr/bin/env";
// This is shown through whileBusy while the plugin's dialog program runs. That can last up to
// kDialogTimeout.
constexpr const char* kBusyConfiguring =
    "Les réglages du plugin vidéo sont ouverts dans une autre fenêtre.\nFermez-la pour "
    "revenir à la configuration vidéo.";

// Strips spaces, tabs and CR at both ends but not '\n'. Lines reach here already split on it, so a
// CRLF line's key and value lose their '\r'.
std::string_view trimmedView(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Calls `line` for each line of `text` with its start and its length without the '\n';
// stops when it returns true.
template <class F>
void forEachLine(std::string_view text, F line) {
    // Empty text makes no call at all. Text ending in '\n' yields no empty last line, because
    // start then equals the size.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line with no '\n' runs to the end of the text. start then becomes size + 1, which
        // ends the loop.
        if (end == std::string_view::npos) end = text.size();
        if (line(start, text.substr(start, end - start))) return;
        start = end + 1;
    }
}

// The key of a "Key = Value" line, and where its value begins; nothing for another line.
std::optional<std::pair<std::string_view, std::string_view>> keyAndValue(std::string_view line) {
    // Only the first '=' splits, so "A = b=c" gives key "A" and value "b=c". A line with no '=' is
    // not a setting.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return std::pair{trimmedView(line.substr(0, equals)), trimmedView(line.substr(equals + 1))};
}

}  // namespace

// Errors such as a missing parent or denied access are swallowed and read as "not a file".
bool isFile(const std::string& path) {
    std::error_code failure;
    return fs::is_regular_file(platform::pathFromUtf8(path), failure);
}

namespace {

// Apply needs pcsxr.cfg to exist so that it can set the Gpu line. The message tells the user to
// let pcsxr create the file with a plain first launch.
std::string notConfigured(const Places& places) {
    return std::string(texts::kNotStarted) + "pcsxr n'a pas encore de configuration (« " +
           places.configFile() +
           " » est introuvable), et il ne peut pas recevoir les réglages vidéo de ce jeu sans "
           "elle.\n\nLancez une première fois le jeu sans « Utiliser mes reglages » : pcsxr crée "
           "alors sa configuration. Quittez-le, puis relancez le jeu avec vos réglages.";
}

}  // namespace

// `action` comes first, so callers pass a sentence ending in a blank line, such as kNotSaved or
// kNotOpened.
std::string unknownPlugin(const std::string& plugin, std::string_view action) {
    return std::string(action) + "Tovrin ne sait pas où le plugin « " + plugin +
           " » garde ses réglages pour pcsxr. Il connaît les plugins vidéo de Debian : "
           "libDFXVideo.so et libpeopsxgl.so.";
}

// A linear search over the two known rows, compared exactly. "libDFXVideo.SO" finds nothing.
const KnownPlugin* knownPlugin(std::string_view libraryName) {
    for (const KnownPlugin& plugin : kKnownPlugins)
        if (plugin.libraryName == libraryName) return &plugin;
    return nullptr;
}

Places Places::ofUser() {
    // With HOME unset, home is empty and the config folder becomes "/.pcsxr".
    const char* home = std::getenv("HOME");
    return {home ? home : ""};
}

// The folder is read from pcsxr.cfg on every call. A missing or unreadable file, or an empty
// PluginsDir, falls back to ~/.pcsxr/plugins.
std::string Places::pluginFolder() const {
    std::string error;
    if (const auto config =
            platform::fileio::readWholeFile(platform::pathFromUtf8(configFile()), &error)) {
        if (auto folder = configValue(*config, kPluginFolderKey); folder && !folder->empty()) {
            while (folder->size() > 1 && folder->back() == '/') folder->pop_back();
            return *folder;
        }
    }
    return configFolder() + "/plugins";
}

// When several lines set the key, the first one wins, because the callback stops the scan there.
// Keys match after trimming, so "  Gpu=x" counts.
std::optional<std::string> configValue(std::string_view config, std::string_view key) {
    std::optional<std::string> value;
    forEachLine(config, [&](std::size_t, std::string_view line) {
        const auto pair = keyAndValue(line);
        if (!pair || pair->first != key) return false;
        value = std::string(pair->second);
        return true;
    });
    return value;
}

std::string withConfigValue(std::string_view config, std::string_view key, std::string_view value) {
    const std::string line = std::string(key) + " = " + std::string(value);
    std::string result;
    bool replaced = false;
    // Only the first matching line is rewritten. A later duplicate stays as it was, which matches
    // the line that configValue reads.
    forEachLine(config, [&](std::size_t start, std::string_view text) {
        const auto pair = keyAndValue(text);
        if (!pair || pair->first != key) return false;
        // The line still holds its '\r' here, unlike the trimmed pair. Keeping it leaves a CRLF
        // file's endings intact: "Gpu = a\r\nX" becomes "Gpu = libDFXVideo.so\r\nX".
        const bool crlf = !text.empty() && text.back() == '\r';
        result = std::string(config.substr(0, start)) + line + (crlf ? "\r" : "") +
                 std::string(config.substr(start + text.size()));
        replaced = true;
        return true;
    });
    if (replaced) return result;
    result = std::string(config);
    // A new line is appended after making sure the old text ends in '\n'. An empty config becomes
    // just "Gpu = value\n".
    if (!result.empty() && result.back() != '\n') result += '\n';
    return result + line + "\n";
}

Command launchCommand(const std::string& emulator, const std::string& image, bool configured) {
    // The third field is a display form of the command with the image in quotes. The program and
    // argument list are what actually run.
    if (!configured) return {emulator, {"-cdfile", image}, emulator + " -cdfile \"" + image + "\""};
    return {emulator, {"-nogui", "-cdfile", image}, emulator + " -nogui -cdfile \"" + image + "\""};
}

Command dialogCommand(const std::string& pluginFolder, const std::string& dialogProgram) {
    // env -C supplies the working folder, which the runner cannot set. The dialog program then
    // finds and writes its settings file in the plugin folder.
    return {kEnv,
            {"-C", pluginFolder, dialogProgram, "configure"},
            std::string(kEnv) + " -C \"" + pluginFolder + "\" \"" + dialogProgram + "\" configure"};
}

Profiles::Profiles(LaunchContext context, Places places)
    : context_(std::move(context)), places_(std::move(places)) {}

std::string Profiles::profileFileName(int game) const {
    // Game 3 gives "jeux3.pcsxr.cfg", which keeps these profiles apart from the .reg profiles of
    // the registry kinds.
    return "jeux" + std::to_string(game) + kProfileSuffix;
}

ProfileResult Profiles::apply(const std::string& libraryName, const std::string& profileFileName) {
    using platform::pathFromUtf8;
    using platform::fileio::readWholeFile;
    std::string error;
    // The config is read first. Without it the Gpu line cannot be set, and the check comes before
    // anything is written.
    const auto config = readWholeFile(pathFromUtf8(places_.configFile()), &error);
    if (!config) return ProfileResult::failed(notConfigured(places_));
    const std::string profile = profilePath(context_.appFolder, profileFileName);
    const KnownPlugin* plugin = knownPlugin(libraryName);
    if (!plugin)
        return ProfileResult::failed(texts::badProfile(
            profile, "a été enregistré pour un plugin que pcsxr n'a pas (« " + libraryName +
                         " »), peut-être pour un autre émulateur."));
    const auto settings = readWholeFile(pathFromUtf8(profile), &error);
    if (!settings) {
        // A failed read is split in two: a file that does not exist is reported as missing, and
        // one that exists but cannot be read is reported as a bad profile with the reader's error.
        if (!isFile(profile)) return ProfileResult::failed(texts::missingProfile(profile));
        return ProfileResult::failed(
            texts::badProfile(profile, texts::withReason("n'a pas pu être lu", error)));
    }
    // The config is rewritten only when Gpu differs, and a missing key counts as different. This
    // happens before the settings copy, so a failure here leaves every file untouched, as
    // PluginNotChosen promises.
    if (configValue(*config, kGpuKey) != libraryName &&
        !platform::fileio::writeFileAtomically(pathFromUtf8(places_.configFile()),
                                               withConfigValue(*config, kGpuKey, libraryName),
                                               &error))
        return {ProfileResult::Outcome::PluginNotChosen, error};
    const std::string folder = places_.pluginFolder();
    std::error_code failure;
    // Errors are not checked here. A folder that could not be made shows up as the failed write
    // below.
    fs::create_directories(pathFromUtf8(folder), failure);
    const std::string target = folder + "/" + std::string(plugin->settingsFile);
    // If this fails after the Gpu line has changed, the result is Failed rather than
    // PluginNotChosen, so the game is not started on partial settings.
    if (!platform::fileio::writeFileAtomically(pathFromUtf8(target), *settings, &error))
        return ProfileResult::failed(std::string(texts::kNotStarted) +
                                     texts::withReason("les réglages du plugin n'ont pas pu être "
                                                       "écrits dans « " +
                                                           target + " »",
                                                       error) +
                                     "\n\nVérifiez que ce dossier est accessible en écriture, "
                                     "puis relancez le jeu.");
    return {};
}

ProfileResult Profiles::save(const GpuPlugin& plugin, const std::string& profileFileName) {
    using platform::pathFromUtf8;
    // Unknown plugins stop here, because only known rows say which settings file to copy.
    const KnownPlugin* known = knownPlugin(plugin.libraryName);
    if (!known)
        return ProfileResult::failed(
            unknownPlugin(std::string(plugin.libraryName), texts::kNotSaved));
    const std::string settings = places_.pluginFolder() + "/" + std::string(known->settingsFile);
    // A plugin whose dialog was never closed has no file yet. That gives NoSettings, and the
    // profile stays untouched.
    if (!isFile(settings))
        return {ProfileResult::Outcome::NoSettings, texts::noSettings(plugin.displayName)};
    std::string error;
    const auto bytes = platform::fileio::readWholeFile(pathFromUtf8(settings), &error);
    if (!bytes)
        return ProfileResult::failed(
            texts::kNotSaved +
            texts::withReason("Les réglages du plugin, « " + settings + " », n'ont pas pu être lus",
                              error));
    const std::string profile = profilePath(context_.appFolder, profileFileName);
    // The atomic write means an existing profile is replaced only by a complete copy.
    if (!platform::fileio::writeFileAtomically(pathFromUtf8(profile), *bytes, &error))
        return ProfileResult::failed(texts::notWritten(profile, error));
    return {};
}

}  // namespace tovrin::emulator::pcsxr

namespace tovrin::emulator {

// The base is built first, so `places` is copied into Profiles before it is moved into places_.
// The context is passed as a copy to both.
PcsxrLauncher::PcsxrLauncher(LaunchContext context, std::string emulator, pcsxr::Places places)
    : LauncherBase(context, std::make_unique<pcsxr::Profiles>(context, places)),
      emulator_(std::move(emulator)),
      places_(std::move(places)) {}

LaunchResult PcsxrLauncher::startOn(int game, bool configured) {
    const Command command = pcsxr::launchCommand(emulator_, image(game), configured);
    std::string error;
    // The base's start fills `error` on failure, and the message shows the program that could not
    // be started.
    if (start(command, &error)) return {};
    return {LaunchResult::Outcome::EmulatorNotStarted,
            "Impossible de lancer l'émulateur « " + command.program + " » :\n" + error};
}

LaunchResult PcsxrLauncher::launch(int game) {
    std::error_code failure;
    // A missing or unreadable pcsxr.cfg counts as unconfigured, and pcsxr then starts with its
    // window instead of -nogui.
    return startOn(game,
                   fs::is_regular_file(platform::pathFromUtf8(places_.configFile()), failure));
}

LaunchResult PcsxrLauncher::launchWithOwnSettings(int game) {
    const std::string plugin = pluginName(game);
    // An empty plugin name means the game has no recorded profile to apply.
    if (plugin.empty()) return {LaunchResult::Outcome::NoOwnSettings, {}};
    ProfileResult applied = profiles().apply(plugin, profileName(game));
    // When the Gpu line could not be set, nothing else was changed, so the game still starts, with
    // pcsxr's current plugin and settings.
    if (applied.outcome == ProfileResult::Outcome::PluginNotChosen) return launch(game);
    if (!applied.done()) return {LaunchResult::Outcome::NotApplied, std::move(applied.message)};
    // Reaching here means apply read pcsxr.cfg, so -nogui is passed without checking the file
    // again.
    return startOn(game, true);
}

std::vector<ListedPlugin> PcsxrLauncher::videoPlugins() {
    // By file name, as pcsxr's configuration names them: the user's folder holds links to
    // Debian's plugins, and may hold plugins of its own.
    std::map<std::string, std::string> found;
    // The user's folder is scanned first and names already found are skipped, so its own copy of a
    // plugin hides Debian's. std::map also sorts the list by file name.
    for (const std::string& folder : {places_.pluginFolder(), places_.systemPlugins}) {
        std::error_code failure;
        // A folder that is missing or cannot be read sets `failure` and is skipped without an
        // error.
        for (fs::directory_iterator it(platform::pathFromUtf8(folder), failure), end;
             !failure && it != end; it.increment(failure)) {
            const std::string name = platform::utf8Of(it->path().filename());
            if (!name.ends_with(".so") || found.contains(name)) continue;
            std::error_code notFile;
            // is_regular_file follows links, so the user folder's links to Debian's libraries
            // count, while broken links and folders are skipped.
            if (!fs::is_regular_file(it->path(), notFile)) continue;
            found.emplace(name, platform::utf8Of(it->path()));
        }
    }
    std::vector<ListedPlugin> listed;
    for (const auto& [name, path] : found) {
        // Each library is loaded and asked for its type through PSEgetLibType. Only those that
        // answer with the GPU type are listed.
        const platform::PluginCall call =
            context_.plugins.call(path, pcsxr::kLibraryTypeEntryPoint);
        if (call.outcome != platform::PluginCall::Outcome::Called ||
            call.value != pcsxr::kGpuLibraryType)
            continue;
        const pcsxr::KnownPlugin* known = pcsxr::knownPlugin(name);
        // An unknown GPU plugin is listed under its file name with no settings file, so save and
        // configure later refuse it.
        listed.push_back({known ? std::string(known->displayName) : name, path,
                          known ? std::string(known->settingsFile) : std::string(), name});
    }
    return listed;
}

std::optional<std::string> PcsxrLauncher::configure(const GpuPlugin& plugin) {
    constexpr const char* kNotOpened = "Les réglages du plugin ne peuvent pas être ouverts.\n\n";
    const pcsxr::KnownPlugin* known = pcsxr::knownPlugin(plugin.libraryName);
    if (!known) return pcsxr::unknownPlugin(std::string(plugin.libraryName), kNotOpened);
    const std::string folder = places_.pluginFolder();
    std::string program;
    for (const std::string& place : {folder, places_.systemPlugins}) {
        const std::string candidate = place + "/" + std::string(known->dialogProgram);
        // The program must be a regular file that this user may execute. The user's plugin folder
        // is tried before Debian's.
        if (::access(candidate.c_str(), X_OK) == 0 && pcsxr::isFile(candidate)) {
            program = candidate;
            break;
        }
    }
    if (program.empty())
        return std::string(kNotOpened) + "Le programme « " + std::string(known->dialogProgram) +
               " », qui affiche les réglages du plugin « " + std::string(plugin.displayName) +
               " », est introuvable dans « " + folder + " » et dans « " + places_.systemPlugins +
               " ».\n\nRéinstallez le paquet pcsxr (sudo apt install --reinstall pcsxr).";
    std::error_code failure;
    // The folder must exist, because env -C runs the dialog program inside it.
    fs::create_directories(platform::pathFromUtf8(folder), failure);
    if (failure)
        return std::string(kNotOpened) + "Le dossier des plugins de pcsxr, « " + folder +
               " », n'a pas pu être créé : " + failure.message() + ".";
    const Command command = pcsxr::dialogCommand(folder, program);
    platform::RunResult run;
    whileBusy(pcsxr::kBusyConfiguring, [&] {
        run = context_.runner.run(command.program, command.args, pcsxr::kDialogTimeout);
    });
    // Exit code 0 counts as a successful dialog. The settings file is then whatever the program
    // wrote into the folder.
    if (run.outcome == platform::RunResult::Outcome::Finished && run.exitCode == 0)
        return std::nullopt;
    // Not finished covers a program that would not start and the one-hour timeout. run.error is
    // added only when the runner gave one.
    if (run.outcome != platform::RunResult::Outcome::Finished)
        return std::string(kNotOpened) + "Le programme « " + program + " » n'a pas pu être lancé" +
               (run.error.empty() ? "." : " :\n" + run.error);
    return std::string(kNotOpened) +
           texts::withReason("Le programme « " + program + " » s'est arrêté sur une erreur (code " +
                                 std::to_string(run.exitCode) + ")",
                             run.errorOutput);
}

}  // namespace tovrin::emulator
