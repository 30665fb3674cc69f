/*
 * Builds and runs the Wine commands behind the Wine launcher: the emulator itself, Wine's regedit
 * for importing and exporting profiles, and a helper that opens a plugin's settings. forEmulator
 * makes the Setup that every other function reads, holding the Wine prefix, the emulator's
 * normalized Linux path, the Wine program if found, a locale setting and a code page. Each command
 * goes through wineCommand, which may put env in front to set the locale. Files handed to Wine are
 * written into a temporary folder removed when the function returns, and regedit's results are
 * checked by its files and error output, not only by its exit code.
 */
#include "emulator/wine_tools.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "emulator/gpu_config_codes.h"
#include "emulator/launch_texts.h"
#include "emulator/plugin_table.h"
#include "platform/files/file_io.h"
#include "platform/files/utf8_path.h"
#include "platform/registry/reg_text_reader.h"
#include "platform/registry/reg_text_writer.h"
#include "platform/text/text_encoding.h"
#include "platform/wine/wine.h"

namespace tovrin::emulator::winemode {

namespace fs = std::filesystem;
namespace pw = platform::wine;
using platform::pathFromUtf8;
using platform::RunResult;
using platform::utf8Of;

namespace {

using texts::kNotStarted;

// A folder only we can read, for the files we hand to Wine; gone with the object.
class PrivateFolder {
public:
    // TMPDIR is used only when it is an absolute path, otherwise /tmp. mkdtemp replaces the six
    // X's with a unique name and creates the folder readable by its owner only; on failure path_
    // stays empty and ok() is false.
    PrivateFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base == '/' ? base : "/tmp") + "/tovrin-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~PrivateFolder() {
        std::error_code ignored;
        // remove_all with an error_code cannot throw from the destructor; a folder that was never
        // made is left alone.
        if (!path_.empty()) fs::remove_all(pathFromUtf8(path_), ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    bool ok() const { return !path_.empty(); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string windowsName(const Setup& setup, const std::string& path) {
    return pw::windowsPath(path, setup.prefix);
}

// Always there, and never looked up beside the program.
constexpr const char* kEnvProgram = "/usr/bin/env";

// Builds the command to run and a printable line for it. In the line, an argument holding a space
// or a double quote is wrapped in double quotes, so /home/a b/x.iso shows as "/home/a b/x.iso";
// the argument list itself stays unquoted.
Command wineCommand(const Setup& setup, std::vector<std::string> args) {
    std::string line = "wine";
    for (const std::string& arg : args)
        line += " " + (arg.find_first_of(" \"") == std::string::npos ? arg : "\"" + arg + "\"");
    std::string wine = setup.wine.value_or("wine");
    if (!setup.locale) return {std::move(wine), std::move(args), std::move(line)};
    // env sets the locale and becomes Wine, so the process is Wine's all the same.
    args.insert(args.begin(), {*setup.locale, std::move(wine)});
    return {kEnvProgram, std::move(args), *setup.locale + " " + line};
}

// Wine's regedit always ends with 0 and tells its failures only on its error output,
// among Wine's own notes ("wine: ..." when a prefix is made, "0024:fixme:..." with
// WINEDEBUG set). The first line that is neither, or nothing.
std::string regeditComplaint(const std::string& errorOutput) {
    std::size_t start = 0;
    while (start < errorOutput.size()) {
        auto end = errorOutput.find('\n', start);
        if (end == std::string::npos) end = errorOutput.size();
        std::string line = errorOutput.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line.starts_with("wine:") || line.starts_with("wineserver:")) continue;
        const auto colon = line.find(':');
        const bool debugNote =
            colon != std::string::npos && colon <= 8 &&
            line.find_first_not_of("0123456789abcdef") == colon &&
            (line.compare(colon + 1, 6, "fixme:") == 0 || line.compare(colon + 1, 4, "err:") == 0 ||
             line.compare(colon + 1, 5, "warn:") == 0 || line.compare(colon + 1, 6, "trace:") == 0);
        if (!debugNote) return line;
    }
    return {};
}

std::string duration(std::chrono::seconds allowed) {
    // Whole minutes are used only from two minutes up: 120 gives "2 minutes", while 60 and 90 stay
    // "60 secondes" and "90 secondes".
    return allowed.count() % 60 == 0 && allowed.count() >= 120
               ? std::to_string(allowed.count() / 60) + " minutes"
               : std::to_string(allowed.count()) + " secondes";
}

// Words a Wine run that did not succeed. A timeout names the allowed time and advises stopping a
// stuck program. A finished run gives its exit code, with the error output as the reason. Any
// other outcome says Wine could not start and gives the runner's error.
std::string wineFailed(const RunResult& run, const std::string& what,
                       std::chrono::seconds allowed = kToolTimeout) {
    switch (run.outcome) {
        case RunResult::Outcome::TimedOut:
            return "Wine devait " + what + ", mais n'a pas terminé en " + duration(allowed) +
                   ".\n\nUn programme Windows bloqué retient peut-être Wine : fermez-le "
                   "(ou tapez « wineserver -k » dans un terminal), puis réessayez.";
        case RunResult::Outcome::Finished:
            return texts::withReason("Wine devait " + what +
                                         ", mais s'est arrêté sur une erreur (code " +
                                         std::to_string(run.exitCode) + ")",
                                     run.errorOutput);
        default:
            return "Wine n'a pas pu être lancé : " + run.error + ".";
    }
}

std::string noProfile(const std::string& profile, const std::string& why) {
    return texts::badProfile(profile, why + ".");
}

// The profile must be there and be a .reg file: Wine's regedit passes over anything
// else without a word, and the game would start with the settings of the game before.
bool checkProfile(const std::string& profile, std::string* problem) {
    std::string error;
    std::error_code failure;
    const fs::path file = pathFromUtf8(profile);
    if (!fs::is_regular_file(file, failure)) {
        *problem = noProfile(profile, "est introuvable");
        return false;
    }
    const auto bytes = platform::fileio::readWholeFile(file, &error);
    if (!bytes) {
        *problem = noProfile(profile, "n'a pas pu être lu (" + error + ")");
        return false;
    }
    platform::regtext::ParseError parseError;
    // The text is decoded and parsed only to report the first bad line; the result is not kept,
    // since Wine reads the file itself.
    if (!platform::regtext::parse(platform::regtext::decode(*bytes), &parseError)) {
        *problem = noProfile(profile, "n'est pas un fichier de registre valide (ligne " +
                                          std::to_string(parseError.line) + " : " +
                                          parseError.reason + ")");
        return false;
    }
    return true;
}

}  // namespace

std::optional<Setup> forEmulator(const std::string& emulatorPath) {
    // An empty path, a path with no Linux counterpart under the prefix, or a file that is not a
    // Windows program gives no Setup. A missing Wine still gives one, with wine left empty for the
    // launcher to report.
    if (emulatorPath.empty()) return std::nullopt;
    Setup setup;
    setup.prefix = pw::prefix();
    const auto local = pw::linuxPath(emulatorPath, setup.prefix);
    if (!local || !pw::isWindowsProgram(*local)) return std::nullopt;
    setup.emulator = utf8Of(fs::absolute(pathFromUtf8(*local)).lexically_normal());
    setup.wine = pw::findWine();
    setup.locale = pw::utf8LocaleSetting();
    setup.codePage = pw::ansiCodePage(setup.locale);
    return setup;
}

std::string wineMissing(const Setup& setup, const std::string& action) {
    return action + " : l'émulateur « " + setup.emulator +
           " » est un programme Windows, et Wine, qui le fait fonctionner sous Linux, n'est pas "
           "installé (la commande « wine » est introuvable).\n\nInstallez le paquet « " +
           pw::kWinePackage + " » (sudo apt install " + pw::kWinePackage + "), puis réessayez.";
}

std::optional<std::string> imageName(const Setup& setup, const std::string& imagePath) {
    return pw::ansiWindowsPath(imagePath, setup.prefix, setup.codePage, setup.shortName);
}

Command emulatorCommand(const Setup& setup, const std::string& imagePath) {
    // An image with no ANSI name still gets its plain Windows path here; WineLauncher turns such
    // images away before it builds this command.
    return wineCommand(setup,
                       {setup.emulator, "-nogui", "-loadiso",
                        imageName(setup, imagePath).value_or(windowsName(setup, imagePath))});
}

Command importCommand(const Setup& setup, const std::vector<std::string>& files) {
    std::vector<std::string> args{kRegistryTool, "/S"};
    for (const std::string& file : files) args.push_back(windowsName(setup, file));
    return wineCommand(setup, std::move(args));
}

Command exportCommand(const Setup& setup, const std::string& file, const std::string& key) {
    return wineCommand(setup, {kRegistryTool, "/E", windowsName(setup, file), key});
}

Command configureCommand(const Setup& setup, const std::string& appFolder,
                         const std::string& libraryName) {
    return wineCommand(setup, {appFolder + "/" + kConfigureHelper, libraryName});
}

// Builds a .reg text that sets the emulator's video plugin value, with CRLF line ends; quotes and
// backslashes are escaped, so a"b\c is written as a\"b\\c.
std::string videoPluginRegText(const std::string& libraryName) {
    std::string value;
    for (const char c : libraryName) {
        // A line break would end the value and start lines of its own; no file name has one.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        if (c == '"' || c == '\\') value += '\\';
        value += c;
    }
    return std::string(platform::regtext::kHeader5) + "\r\n\r\n[" + kEmulatorConfigKey + "]\r\n\"" +
           kVideoPluginName + "\"=\"" + value + "\"\r\n\r\n";
}

bool applyGameSettings(platform::ProcessRunner& runner, const Setup& setup,
                       const std::string& appFolder, const std::string& libraryName,
                       const std::string& profileFileName, std::string* problem) {
    const std::string profile = profilePath(appFolder, profileFileName);
    // A bad profile stops here, before a temporary folder is made or Wine is started.
    if (!checkProfile(profile, problem)) return false;
    PrivateFolder folder;
    const std::string pluginFile = folder.file("videoplugin.reg");
    std::string error;
    // The plugin value goes into a file of its own, in UTF-16LE and written atomically; a folder
    // that could not be made fails the same way as a write that did not complete.
    if (!folder.ok() ||
        !platform::fileio::writeFileAtomically(
            pathFromUtf8(pluginFile),
            platform::regtext::encodeUtf16Le(videoPluginRegText(libraryName)), &error)) {
        *problem = std::string(kNotStarted) +
                   "le choix du plugin vidéo n'a pas pu être préparé dans le dossier temporaire "
                   "(disque plein ?).";
        return false;
    }
    // Both files go to one regedit run, the plugin choice first and the game's profile after it.
    const Command command = importCommand(setup, {pluginFile, profile});
    const RunResult run = runner.run(command.program, command.args, kToolTimeout);
    // A non-zero code or an unfinished run is worded by wineFailed. Since regedit also ends with 0
    // on its own failures, a clean exit is then checked against its error output.
    if (run.outcome != RunResult::Outcome::Finished || run.exitCode != 0) {
        *problem = kNotStarted + wineFailed(run, "appliquer ses réglages vidéo");
        return false;
    }
    if (const std::string complaint = regeditComplaint(run.errorOutput); !complaint.empty()) {
        *problem = std::string(kNotStarted) +
                   "l'éditeur du registre de Wine n'a pas pu appliquer ses réglages vidéo :\n" +
                   complaint;
        return false;
    }
    return true;
}

// Exports into the temporary folder first and copies the result into the profile only once the
// export looks whole, so a failed export leaves the existing profile file as it was. Failures are
// shaped as a RunResult that readExport understands: exit code 1 with a reason on errorOutput, or
// kRegistryToolKeyMissing.
RunResult exportProfile(platform::ProcessRunner& runner, const Setup& setup,
                        const std::string& profile, const std::string& key) {
    RunResult result;
    PrivateFolder folder;
    if (!folder.ok()) {
        result.outcome = RunResult::Outcome::Finished;
        result.exitCode = 1;
        result.errorOutput = "le dossier temporaire n'a pas pu être créé";
        return result;
    }
    const std::string exported = folder.file("profil.reg");
    const Command command = exportCommand(setup, exported, key);
    result = runner.run(command.program, command.args, kToolTimeout);
    if (result.outcome != RunResult::Outcome::Finished || result.exitCode != 0) {
        // For a run that did not finish, error is replaced by the full wineFailed message; a
        // finished run with a non-zero code is passed on unchanged.
        if (result.outcome != RunResult::Outcome::Finished)
            result.error = wineFailed(result, "exporter les réglages du plugin");
        return result;
    }
    std::string error;
    std::error_code missing;
    // Wine's regedit writes nothing for a key that does not exist.
    if (!fs::exists(pathFromUtf8(exported), missing)) {
        result.exitCode = kRegistryToolKeyMissing;
        return result;
    }
    const auto bytes = platform::fileio::readWholeFile(pathFromUtf8(exported), &error);
    // A whole export starts with the UTF-16LE byte order mark, and its decoded text starts with
    // the platform::regtext::kHeader5 header.
    if (!bytes || !bytes->starts_with(text::kUtf16LeMark) ||
        !platform::regtext::decode(*bytes).starts_with(platform::regtext::kHeader5)) {
        result.exitCode = 1;
        result.errorOutput = "l'exportation de Wine est incomplète";
        return result;
    }
    if (!platform::fileio::writeFileAtomically(pathFromUtf8(profile), *bytes, &error)) {
        result.exitCode = 1;
        result.errorOutput = error;
    }
    return result;
}

ConfigureResult configure(platform::ProcessRunner& runner, const Setup& setup,
                          const std::string& appFolder, const std::string& libraryPath) {
    ConfigureResult result;
    // Only the library's file name is used: the helper is given that name, and call.file points to
    // it inside the program's plugin folder.
    const std::string library = utf8Of(pathFromUtf8(libraryPath).filename());
    result.call.file = appFolder + "/" + std::string(kPluginFolder) + "/" + library;
    const std::string helper = appFolder + "/" + kConfigureHelper;
    std::error_code missing;
    // The helper is checked before Wine starts, so its absence gets its own message with the
    // package to install instead of a Wine error.
    if (!fs::is_regular_file(pathFromUtf8(helper), missing)) {
        result.problem =
            std::string("Les réglages d'un plugin Windows s'ouvrent par l'outil « ") +
            kConfigureHelper + " », qui manque dans le dossier du programme (« " + appFolder +
            " »).\n\nIl est construit avec Tovrin quand le compilateur croisé de Debian est "
            "installé : installez le paquet « " +
            kCrossCompilerPackage +
            " », reconstruisez Tovrin, puis cliquez de nouveau sur « Configurer ».";
        return result;
    }
    const Command command = configureCommand(setup, appFolder, library);
    const RunResult run = runner.run(command.program, command.args, kConfigureTimeout);
    using Outcome = platform::PluginCall::Outcome;
    // Only a finished run's exit code is read; each of the helper's known codes maps to one
    // PluginCall outcome with its reason.
    if (run.outcome == RunResult::Outcome::Finished) {
        switch (run.exitCode) {
            case gpuconfig::kCalled:
                result.call.outcome = Outcome::Called;
                return result;
            case gpuconfig::kLibraryMissing:
                result.call.outcome = Outcome::LibraryMissing;
                result.call.reason = "le fichier est introuvable";
                return result;
            case gpuconfig::kLibraryUnloadable:
                result.call.outcome = Outcome::LibraryUnloadable;
                result.call.reason =
                    "ce n'est pas une bibliothèque Windows 32 bits que Wine sait charger";
                return result;
            case gpuconfig::kEntryPointMissing:
                result.call.outcome = Outcome::EntryPointMissing;
                result.call.reason = std::string("la bibliothèque n'offre pas le point d'entrée ") +
                                     kConfigureEntryPoint;
                return result;
            default:
                break;
        }
    }
    // Unknown exit codes and unfinished runs end here. kConfigureTimeout is passed on so that the
    // timeout message names the right duration.
    result.problem = "Les réglages du plugin n'ont pas pu être ouverts. " +
                     wineFailed(run, "ouvrir les réglages du plugin", kConfigureTimeout) +
                     "\n\nLes plugins sont des bibliothèques Windows 32 bits : Wine a besoin de "
                     "sa partie 32 bits (paquet « " +
                     kWine32Package + " »).";
    return result;
}

}  // namespace tovrin::emulator::winemode
