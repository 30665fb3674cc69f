/*
 * Prepares and starts mednafen for a game, and keeps the video settings the program edits for it.
 * A launch goes through disc(): the BIOS check, then a cue sheet for the image, which is the image
 * itself, the player's cue sheet beside it, or one built beside a link in the program's folder.
 * startOn() then starts mednafen and reads its output when it quits at once. The program's
 * settings window writes one file per driver, save() turns that file into a game's profile, and
 * apply() copies the profile into mednafen's override file for the disc, marked with kOwnMark.
 * Profiles::disc_ is shared state: forDisc() must set it before apply().
 */
#include "emulator/mednafen_launcher.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "emulator/launch_texts.h"
#include "emulator/plugin_table.h"
#include "emulator/settings_sheet.h"
#include "platform/files/file_io.h"
#include "platform/files/utf8_path.h"
#include "platform/processes/process_starter.h"

namespace fs = std::filesystem;

namespace tovrin::emulator::mednafen {

namespace {

using platform::pathFromUtf8;
using platform::utf8Of;

// The settings the window edits, in the order it shows them; the scale goes to both axes.
constexpr const char* kDriver = "video.driver";
constexpr const char* kFullScreen = "video.fs";
// VideoSheet offers one scale choice; store() writes that value to both this key and kYScale, and
// fields() reads only this one back.
constexpr const char* kXScale = "psx.xscale";
constexpr const char* kYScale = "psx.yscale";
constexpr const char* kStretch = "psx.stretch";
constexpr const char* kScanlines = "psx.scanlines";
constexpr const char* kShader = "psx.shader";
// mednafen's own defaults, for a player whose mednafen.cfg does not say.
constexpr const char* kDefaultScale = "3";
// Used only when neither the program's driver file nor mednafen.cfg gives psx.stretch.
constexpr const char* kDefaultStretch = "aspect_mult2";

// A BIOS mednafen may look for: the mednafen.cfg key that can rename it, the file name used when
// that key is absent, and the region named in the message to the user.
struct Bios {
    const char* setting;
    const char* file;
    const char* region;
};
// missingBios stops at the first entry it finds on disk, so any one region's BIOS is enough to
// pass. When none is found, all three are listed in this order.
constexpr Bios kBioses[] = {
    {"psx.bios_jp", "scph5500.bin", "Japon"},
    {"psx.bios_na", "scph5501.bin", "Amérique du Nord"},
    {"psx.bios_eu", "scph5502.bin", "Europe"},
};

// Uses the error_code overload, so a path that cannot be checked (no permission, bad path) counts
// as absent instead of throwing.
bool exists(const std::string& path) {
    std::error_code failure;
    return fs::exists(pathFromUtf8(path), failure);
}

// Lowers ASCII letters only and leaves other bytes as they are. This lets discFor match ".CUE" or
// ".Bin" against its lowercase list.
std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// The reader's error text is dropped: a missing file and an unreadable one both give nullopt, and
// callers that must tell them apart check exists().
std::optional<std::string> readText(const std::string& file) {
    std::string error;
    return platform::fileio::readWholeFile(pathFromUtf8(file), &error);
}

// apply() calls this to refuse a profile whose recorded library is not one of mednafen's drivers,
// such as another emulator's plugin.
bool isDriver(std::string_view name) {
    for (std::string_view driver : kDrivers)
        if (driver == name) return true;
    return false;
}

}  // namespace

// A non-empty $MEDNAFEN_HOME wins. Otherwise the base is $HOME + "/.mednafen", or "/.mednafen"
// when HOME is unset.
Places Places::ofUser() {
    if (const char* home = std::getenv("MEDNAFEN_HOME"); home && *home) return {home};
    const char* home = std::getenv("HOME");
    return {std::string(home ? home : "") + "/.mednafen"};
}

// Rereads mednafen.cfg on every call, so each value reflects the file as it is now. The result is
// nullopt when the file cannot be read or has no such line.
std::optional<std::string> Places::setting(std::string_view name) const {
    const auto text = readText(configFile());
    if (!text) return std::nullopt;
    return settingValue(*text, name);
}

// An absent or empty setting falls back to `byDefault`, and an absolute value is kept as is. For
// example, with base "/home/p/.mednafen" and no filesys.path_firmware line,
// ("filesys.path_firmware", "firmware") gives "/home/p/.mednafen/firmware".
std::string Places::folder(std::string_view name, std::string_view byDefault) const {
    std::string value = setting(name).value_or(std::string(byDefault));
    if (value.empty()) value = byDefault;
    if (value.starts_with('/')) return value;
    return base + "/" + value;
}

// Scans line by line and returns the first line that starts with the key followed by one space. A
// trailing '\r' is ignored, and the rest of the line, spaces included, is the value. So
// "psx.xscale 3.000000" gives "3.000000" for "psx.xscale", while "psx.xscalex 2" and a bare
// "psx.xscale" do not match.
std::optional<std::string> settingValue(std::string_view text, std::string_view key) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ' ')
            return std::string(line.substr(key.size() + 1));
        start = end + 1;
    }
    return std::nullopt;
}

// Program, arguments, then a one-line form of the command with the disc quoted; the disc goes as a
// single argument, so spaces in its path need no quoting in `args`.
Command launchCommand(const std::string& emulator, const std::string& disc) {
    return {
        emulator, {"-force_module", "psx", disc}, emulator + " -force_module psx \"" + disc + "\""};
}

std::string cueSheetFor(const std::string& image, const std::string& fileName) {
    // A raw image begins with a sector's sync bytes and names its mode in its header; a
    // plain image holds the 2048 bytes of each sector's data.
    std::string mode = "MODE1/2048";
    // An image that cannot be opened or is shorter than 16 bytes keeps the MODE1/2048 default.
    std::ifstream in(pathFromUtf8(image), std::ios::binary);
    unsigned char head[16] = {};
    if (in.read(reinterpret_cast<char*>(head), sizeof head)) {
        // The sync pattern is byte 0 and byte 11 at 0x00 with bytes 1 to 10 at 0xFF; byte 15 is
        // the mode byte. A raw image whose byte 15 is 2 gives "TRACK 01 MODE2/2352", and any value
        // other than 1 is read as mode 2.
        bool sync = head[0] == 0 && head[11] == 0;
        for (int i = 1; i <= 10; ++i) sync = sync && head[i] == 0xFF;
        if (sync) mode = head[15] == 1 ? "MODE1/2352" : "MODE2/2352";
    }
    return "FILE \"" + fileName + "\" BINARY\n  TRACK 01 " + mode + "\n    INDEX 01 00:00:00\n";
}

// The image path is taken as UTF-8 and converted for the file system. The cue sheet handed back is
// what overrideFile later names the game's settings after.
std::optional<std::string> discFor(const std::string& image, int game, const std::string& appFolder,
                                   std::string* problem) {
    const fs::path path = pathFromUtf8(image);
    const std::string extension = lowered(utf8Of(path.extension()));
    // Formats mednafen opens directly, in any letter case, are handed over untouched.
    if (extension == ".cue" || extension == ".ccd" || extension == ".toc" || extension == ".m3u")
        return image;
    // Only the all-lowercase and all-uppercase spellings are tried, and the first that exists is
    // used, so a player's "Game.cue" beside "Game.bin" wins over a built sheet.
    for (const char* cue : {".cue", ".CUE"}) {
        fs::path beside = path;
        beside.replace_extension(cue);
        if (exists(utf8Of(beside))) return utf8Of(beside);
    }
    // mednafen refuses a bare image, and a cue sheet naming a file of another folder: the
    // cue sheet is ours, beside a link to the image, never in the player's folder. Its name
    // is the image's, which names the game's override file.
    const fs::path folder = pathFromUtf8(appFolder) / kDiscFolder / ("jeux" + std::to_string(game));
    // The link's name is fixed and keeps the image's lowered extension, so the cue sheet never has
    // to quote the player's file name.
    const std::string link = "disque" + extension;
    const fs::path cue = folder / (utf8Of(path.stem()) + ".cue");
    std::error_code failure;
    // Rebuilding game n's folder on each call clears a link or sheet left by an earlier image of
    // that game. A failed removal is not checked on its own: the later calls on `failure` decide.
    fs::remove_all(folder, failure);
    fs::create_directories(folder, failure);
    // The link target is made absolute so it resolves from inside the folder, and no link is made
    // when the folder could not be created.
    if (!failure) fs::create_symlink(fs::absolute(path, failure), folder / link, failure);
    std::string error;
    // A file-system failure is reported in preference to the write's own error, which stays empty
    // in that case.
    if (failure) error = failure.message();
    // The cue sheet is named after the image's stem, for example "jeux7/Game.cue" for "Game.bin".
    // mednafen's override file for that disc is therefore "Game.psx.cfg", as if the player's own
    // image had been opened.
    if (!failure && platform::fileio::writeFileAtomically(cue, cueSheetFor(image, link), &error))
        return utf8Of(cue);
    *problem = std::string(texts::kNotStarted) +
               texts::withReason(
                   "mednafen ne lit une image CD que par une feuille « .cue », et "
                   "celle de ce jeu n'a pas pu être préparée dans « " +
                       utf8Of(folder) + " »",
                   error) +
               "\n\nVérifiez que le dossier du programme est accessible en écriture, ou mettez "
               "une feuille « .cue » de même nom à côté de l'image.";
    return std::nullopt;
}

// For each region, the file name comes from mednafen.cfg or the default. An absolute name is
// checked as is; a relative one is looked for in the firmware folder, then in the base folder.
std::optional<std::string> missingBios(const Places& places) {
    const std::string firmware = places.folder("filesys.path_firmware", "firmware");
    std::string wanted;
    for (const Bios& bios : kBioses) {
        const std::string file = places.setting(bios.setting).value_or(bios.file);
        if (file.starts_with('/')
                ? exists(file)
                : exists(firmware + "/" + file) || exists(places.base + "/" + file))
            return std::nullopt;
        // Builds the list shown to the user when every region's BIOS is missing.
        wanted += "\n  « " + file + " » (" + bios.region + ")";
    }
    return std::string(texts::kNotStarted) +
           "mednafen a besoin du BIOS de la PlayStation, et il n'en trouve aucun. Il cherche, "
           "selon la région du jeu, l'un de ces fichiers :" +
           wanted + "\ndans le dossier « " + firmware +
           " ».\n\nCopiez-y le BIOS de votre console, sous ce nom, puis relancez le jeu.";
}

// When several files failed to open, only the last one is considered.
std::string refusal(const std::string& output, int exitCode) {
    constexpr std::string_view kOpening = "Error opening file \"";
    const std::size_t at = output.rfind(kOpening);
    if (at != std::string::npos) {
        const std::size_t start = at + kOpening.size();
        // Without a closing quote, `end` is npos and the name runs to the end of the output.
        const std::size_t end = output.find('"', start);
        const fs::path file = pathFromUtf8(output.substr(start, end - start));
        const std::string name = utf8Of(file.filename());
        // A file is taken for a BIOS when its name starts with "scph" or it sits in a folder named
        // "firmware"; any other file falls through to the last-words message.
        if (name.starts_with("scph") || file.parent_path().filename() == "firmware")
            return std::string(texts::kNotStarted) +
                   "mednafen s'est arrêté aussitôt : il lui faut, pour ce jeu, le BIOS de la "
                   "PlayStation « " +
                   name + " », dans le dossier « " + utf8Of(file.parent_path()) +
                   " ».\n\nCopiez-y le BIOS de votre console, sous ce nom, puis relancez le jeu.";
    }
    // Its last words say why.
    std::string last;
    // Walks backwards one line at a time until a line is non-empty after trimming. For output
    // "…\nCould not open disc\n\n", the two empty lines are skipped and "Could not open disc" is
    // quoted.
    std::size_t end = output.size();
    while (last.empty() && end > 0) {
        // `end` is above 0 here, so `end - 1` cannot wrap. When no newline is left, the line runs
        // from 0 and the loop ends after it.
        const std::size_t start = output.rfind('\n', end - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        last = texts::trimmed(output.substr(from, end - from));
        end = start == std::string::npos ? 0 : start;
    }
    return std::string(texts::kNotStarted) + "mednafen s'est arrêté aussitôt (code " +
           std::to_string(exitCode) + ")" + (last.empty() ? "." : ", en disant :\n" + last);
}

// For example, disc ".../mednafen-cd/jeux7/Game.cue" with no pgconfig setting gives
// "<base>/pgconfig/Game.psx.cfg".
std::string overrideFile(const Places& places, const std::string& disc) {
    return places.folder("filesys.path_pgconfig", "pgconfig") + "/" +
           utf8Of(pathFromUtf8(disc).stem()) + ".psx.cfg";
}

// The driver name is the only varying part: "opengl" gives "mednafen-opengl.cfg" in the profile
// folder.
std::string currentSettingsFile(const std::string& appFolder, std::string_view driver) {
    return profilePath(appFolder, kCurrentPrefix + std::string(driver) + ".cfg");
}

Profiles::Profiles(LaunchContext context, Places places)
    : context_(std::move(context)), places_(std::move(places)) {}

// Game 7's profile is "jeux7.mednafen.cfg".
std::string Profiles::profileFileName(int game) const {
    return "jeux" + std::to_string(game) + kProfileSuffix;
}

ProfileResult Profiles::apply(const std::string& libraryName, const std::string& profileFileName) {
    const std::string profile = profilePath(context_.appFolder, profileFileName);
    if (!isDriver(libraryName))
        return ProfileResult::failed(texts::badProfile(
            profile, "a été enregistré pour un autre émulateur (« " + libraryName +
                         " » n'est pas un pilote vidéo de mednafen)."));
    const auto settings = readText(profile);
    if (!settings) {
        // A missing profile and an unreadable one get different messages.
        if (!exists(profile)) return ProfileResult::failed(texts::missingProfile(profile));
        return ProfileResult::failed(texts::badProfile(profile, "n'a pas pu être lu."));
    }
    // Named after the disc set by forDisc(), so it must be called before this.
    const std::string target = overrideFile(places_, disc_);
    // A file without the mark belongs to the player and is never overwritten. A target that is
    // missing or unreadable counts as free.
    if (const auto existing = readText(target); existing && !existing->starts_with(kOwnMark))
        return ProfileResult::failed(
            std::string(texts::kNotStarted) + "mednafen a déjà des réglages pour ce jeu, « " +
            target +
            " », qui ne viennent pas de Tovrin : Tovrin ne les remplace pas.\n\nPour jouer avec "
            "les réglages de Tovrin, renommez ou supprimez ce fichier ; pour garder les vôtres, "
            "lancez le jeu sans « Utiliser mes reglages ».");
    std::error_code failure;
    // A failure here is not reported on its own: the write below fails and gives the reason.
    fs::create_directories(pathFromUtf8(target).parent_path(), failure);
    std::string error;
    // The mark goes first, so launch() and later applies recognize the file as the program's own.
    if (!platform::fileio::writeFileAtomically(pathFromUtf8(target),
                                               std::string(kOwnMark) + "\n" + *settings, &error))
        return ProfileResult::failed(std::string(texts::kNotStarted) +
                                     texts::withReason("les réglages de ce jeu n'ont pas pu être "
                                                       "écrits dans « " +
                                                           target + " »",
                                                       error));
    return {};
}

ProfileResult Profiles::save(const GpuPlugin& plugin, const std::string& profileFileName) {
    // Reads the file the settings window last wrote for this driver. When the window never stored
    // anything for it, there is nothing to save and the outcome is NoSettings.
    const std::string current = currentSettingsFile(context_.appFolder, plugin.libraryName);
    const auto settings = readText(current);
    if (!settings)
        return {ProfileResult::Outcome::NoSettings, texts::noSettings(plugin.displayName)};
    // The driver chosen in the list is the profile's, whatever the file said.
    std::string text;
    // For example, file lines "video.driver softfb" and "video.fs 1" saved for driver opengl give
    // "video.driver opengl\nvideo.fs 1\n". Empty lines and every earlier driver line are dropped.
    text += std::string(kDriver) + " " + std::string(plugin.libraryName) + "\n";
    std::size_t start = 0;
    while (start < settings->size()) {
        std::size_t end = settings->find('\n', start);
        if (end == std::string::npos) end = settings->size();
        const std::string line = settings->substr(start, end - start);
        if (!line.empty() && !line.starts_with(std::string(kDriver) + " ")) text += line + "\n";
        start = end + 1;
    }
    const std::string profile = profilePath(context_.appFolder, profileFileName);
    std::string error;
    if (!platform::fileio::writeFileAtomically(pathFromUtf8(profile), text, &error))
        return ProfileResult::failed(texts::notWritten(profile, error));
    return {};
}

namespace {

// mednafen writes its numbers with decimals ("3.000000"); a whole one reads as the
// window offers it.
std::string wholeNumber(std::string text) {
    // "3.000000" gives "3", and "3." also gives "3". "2.5" and "x1.0" stay as they are, because a
    // non-zero decimal or a character other than a digit or '-' before the point keeps the text
    // whole.
    const std::size_t point = text.find('.');
    if (point == std::string::npos || text.find_first_not_of("0123456789-") < point ||
        text.find_first_not_of('0', point + 1) != std::string::npos)
        return text;
    text.erase(point);
    return text;
}

// The usual video settings of one driver, as the player's mednafen.cfg or the last
// "Configurer" left them.
class VideoSheet final : public SettingsSheet {
public:
    // `driver` chooses which driver's file fields() reads and is the first field's value.
    VideoSheet(std::string appFolder, Places places, std::string driver)
        : appFolder_(std::move(appFolder)),
          places_(std::move(places)),
          driver_(std::move(driver)) {}

    std::string title() const override { return "Réglages vidéo de mednafen"; }

    std::vector<SheetField> fields() const override {
        // Reread on each call. Values from this file are used as written; only mednafen.cfg values
        // go through wholeNumber.
        const auto saved = readText(currentSettingsFile(appFolder_, driver_));
        // Looks in the driver's own file first, then mednafen.cfg, then mednafen's default.
        const auto value = [&](const char* key, const char* byDefault) {
            if (saved)
                if (auto v = settingValue(*saved, key)) return *v;
            return wholeNumber(places_.setting(key).value_or(byDefault));
        };
        using Kind = SheetField::Kind;
        // The order of these six fields is the order of the values store() receives: driver, full
        // screen, scale, stretch, scanlines, shader.
        std::vector<SheetField> sheet{
            {Kind::Choice,
             "Pilote vidéo",
             {{"opengl", "OpenGL"}, {"softfb", "Logiciel (softfb)"}},
             driver_},
            {Kind::Check, "Plein écran", {}, value(kFullScreen, "0")},
            {Kind::Choice,
             "Agrandissement",
             {{"1", "× 1"}, {"2", "× 2"}, {"3", "× 3"}, {"4", "× 4"}, {"5", "× 5"}, {"6", "× 6"}},
             value(kXScale, kDefaultScale)},
            {Kind::Choice,
             "Étirement en plein écran",
             {{"0", "Aucun"},
              {"full", "Tout l'écran, sans garder les proportions"},
              {"aspect", "Proportions gardées"},
              {"aspect_int", "Proportions gardées, agrandissement entier"},
              {"aspect_mult2", "Proportions gardées, agrandissement pair"}},
             value(kStretch, kDefaultStretch)},
            {Kind::Choice,
             "Lignes de balayage",
             {{"0", "Aucune"},
              {"25", "Légères (25 %)"},
              {"50", "Moyennes (50 %)"},
              {"75", "Marquées (75 %)"},
              {"100", "Noires (100 %)"}},
             value(kScanlines, "0")},
            {Kind::Choice,
             "Shader (OpenGL seulement)",
             {{"none", "Aucun"},
              {"autoip", "Interpolation automatique"},
              {"autoipsharper", "Interpolation automatique, plus nette"},
              {"ipsharper", "Interpolation bilinéaire nette"},
              {"scale2x", "Scale2x"},
              {"sabr", "SABR"},
              {"goat", "Écran cathodique (goat)"}},
             value(kShader, "none")},
        };
        // A value the player set by hand stays choosable, under its own name.
        for (SheetField& field : sheet) {
            // The full-screen check box has no list to extend.
            if (field.kind != Kind::Choice) continue;
            bool listed = false;
            for (const auto& option : field.options) listed = listed || option.value == field.value;
            // For example, a hand-written psx.xscale of 8 adds the option "8" labelled "8", so
            // reopening the window keeps that value.
            if (!listed) field.options.push_back({field.value, field.value});
        }
        return sheet;
    }

    std::optional<std::string> store(const std::vector<std::string>& values) override {
        // Any other count is refused before anything is written.
        if (values.size() != 6) return "Réglages incomplets.";
        const std::string& driver = values[0];
        // Index 2, the single scale choice, is written to both axes.
        const std::string text = std::string(kDriver) + " " + driver + "\n" + kFullScreen + " " +
                                 values[1] + "\n" + kXScale + " " + values[2] + "\n" + kYScale +
                                 " " + values[2] + "\n" + kStretch + " " + values[3] + "\n" +
                                 kScanlines + " " + values[4] + "\n" + kShader + " " + values[5] +
                                 "\n";
        // The file is named after the driver chosen in the window, which may differ from the one
        // the sheet was opened for, so switching drivers stores the settings under the new one.
        const std::string file = currentSettingsFile(appFolder_, driver);
        std::error_code failure;
        fs::create_directories(pathFromUtf8(file).parent_path(), failure);
        std::string error;
        if (platform::fileio::writeFileAtomically(pathFromUtf8(file), text, &error))
            return std::nullopt;
        return texts::withReason("Les réglages n'ont pas été gardés : le fichier « " + file +
                                     " » n'a pas pu être écrit",
                                 error) +
               "\n\nVérifiez que le dossier « " + layout::kProfileFolder +
               " » du programme est accessible en écriture.";
    }

private:
    // Copies of the values makeVideoSheet was given.
    std::string appFolder_;
    Places places_;
    std::string driver_;
};

}  // namespace

std::unique_ptr<SettingsSheet> makeVideoSheet(const std::string& appFolder, const Places& places,
                                              const std::string& driver) {
    return std::make_unique<VideoSheet>(appFolder, places, driver);
}

}  // namespace tovrin::emulator::mednafen

namespace tovrin::emulator {

// The base and the Profiles store both receive copies of `context` and `places` before `places` is
// moved into places_.
MednafenLauncher::MednafenLauncher(LaunchContext context, std::string emulator,
                                   mednafen::Places places)
    : LauncherBase(context, std::make_unique<mednafen::Profiles>(context, places)),
      emulator_(std::move(emulator)),
      places_(std::move(places)),
      profiles_(static_cast<mednafen::Profiles*>(&profiles())) {}

// The BIOS is checked first, so no cue folder is built for a launch that would fail anyway.
std::optional<std::string> MednafenLauncher::disc(int game, std::string* problem) {
    // Without a BIOS mednafen stops at once, its reason on a terminal nobody reads.
    if (auto bios = mednafen::missingBios(places_)) {
        *problem = std::move(*bios);
        return std::nullopt;
    }
    return mednafen::discFor(image(game), game, context_.appFolder, problem);
}

LaunchResult MednafenLauncher::startOn(const std::string& disc) {
    constexpr const char* kBusyStarting = "Démarrage de mednafen…";
    const Command command = mednafen::launchCommand(emulator_, disc);
    platform::StartResult started;
    // mednafen starts minimized and is watched for kRefusalWatch, so a refusal within that time
    // comes back with its output and exit code.
    whileBusy(kBusyStarting, [&] {
        started = context_.starter.startWatched(command.program, command.args,
                                                platform::WindowStyle::Minimized,
                                                mednafen::kRefusalWatch);
    });
    if (!started.started)
        return {LaunchResult::Outcome::EmulatorNotStarted,
                "Impossible de lancer l'émulateur « " + command.program + " » :\n" + started.error};
    // A quick exit with code 0 still counts as Started.
    if (started.endedAtOnce && started.exitCode != 0)
        return {LaunchResult::Outcome::EmulatorNotStarted,
                mednafen::refusal(started.output, started.exitCode)};
    return {};
}

LaunchResult MednafenLauncher::launch(int game) {
    std::string problem;
    const auto path = disc(game, &problem);
    if (!path) return {LaunchResult::Outcome::NotApplied, std::move(problem)};
    // A plain launch is one without the game's own settings: the override an earlier launch
    // with them left goes; one the player wrote stays.
    const std::string own = mednafen::overrideFile(places_, *path);
    std::string error;
    // Only a readable file carrying the program's mark is removed; a missing, unreadable or
    // hand-written one is left alone.
    if (const auto text = platform::fileio::readWholeFile(platform::pathFromUtf8(own), &error);
        text && text->starts_with(mednafen::kOwnMark)) {
        std::error_code failure;
        // A failed removal is ignored, and mednafen then starts with the old override.
        fs::remove(platform::pathFromUtf8(own), failure);
    }
    return startOn(*path);
}

LaunchResult MednafenLauncher::launchWithOwnSettings(int game) {
    const std::string plugin = pluginName(game);
    // Checked before the BIOS or the disc, so a game with no recorded driver gets NoOwnSettings
    // and not some other error.
    if (plugin.empty()) return {LaunchResult::Outcome::NoOwnSettings, {}};
    std::string problem;
    const auto path = disc(game, &problem);
    if (!path) return {LaunchResult::Outcome::NotApplied, std::move(problem)};
    // Must come before apply(), which names the override file after this disc.
    profiles_->forDisc(*path);
    ProfileResult applied = profiles().apply(plugin, profileName(game));
    // If the profile cannot be applied, mednafen is not started.
    if (!applied.done()) return {LaunchResult::Outcome::NotApplied, std::move(applied.message)};
    return startOn(*path);
}

std::vector<ListedPlugin> MednafenLauncher::videoPlugins() {
    std::vector<ListedPlugin> listed;
    // One entry for each of kDrivers, in their order, with the driver name in the first and last
    // fields.
    for (std::string_view driver : mednafen::kDrivers)
        listed.push_back({std::string(driver), {}, {}, std::string(driver)});
    return listed;
}

std::unique_ptr<SettingsSheet> MednafenLauncher::settingsSheet(const GpuPlugin& plugin) {
    return mednafen::makeVideoSheet(context_.appFolder, places_, std::string(plugin.libraryName));
}

std::optional<std::string> MednafenLauncher::configure(const GpuPlugin&) {
    // Its settings are the program's own window (settingsSheet).
    return std::nullopt;
}

}  // namespace tovrin::emulator
