#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "emulator/commands.h"
#include "emulator/launcher_base.h"
#include "emulator/profile_store.h"

// Debian's mednafen with its psx module. It takes a disc only as a cue sheet naming a
// file of its own folder, needs the console's BIOS, saves what its command line sets into
// the player's mednafen.cfg, and reads a game's own settings from an override file named
// after the disc. It has no plugins: the video window lists its video drivers, and the
// program shows the usual settings in a window of its own.
namespace tovrin::emulator::mednafen {

inline constexpr const char* kProcessName = "mednafen";
inline constexpr std::array<std::string_view, 2> kDrivers{"opengl", "softfb"};
// A game's profile, and the settings "Configurer" keeps for each driver until they are
// saved for a game, both in the profile folder.
inline constexpr const char* kProfileSuffix = ".mednafen.cfg";
inline constexpr const char* kCurrentPrefix = "mednafen-";
// The first line of every override file the program writes: the only ones it replaces or
// removes.
inline constexpr const char* kOwnMark =
    "; Tovrin : réglages vidéo de ce jeu, remplacés à chaque lancement avec « Utiliser mes "
    "reglages »";
// mednafen refuses a game in well under a second (a BIOS it lacks, a disc it cannot read)
// and says why only on its output: it is watched that long after it starts.
inline constexpr std::chrono::milliseconds kRefusalWatch{2000};
// The folder beside the program where a disc without a cue sheet gets one.
inline constexpr const char* kDiscFolder = "mednafen-cd";

// Where mednafen keeps its things for this user.
struct Places {
    std::string base;  // $MEDNAFEN_HOME, else ~/.mednafen

    static Places ofUser();
    std::string configFile() const { return base + "/mednafen.cfg"; }
    // A folder setting of mednafen.cfg ("filesys.path_pgconfig"), relative to the base.
    std::string folder(std::string_view setting, std::string_view byDefault) const;
    // The player's value of a setting in mednafen.cfg, if it is there.
    std::optional<std::string> setting(std::string_view name) const;
};

// The value of `key` in a mednafen settings text ("key value" lines); nothing when no line
// sets it.
std::optional<std::string> settingValue(std::string_view text, std::string_view key);

// mednafen -force_module psx DISC
Command launchCommand(const std::string& emulator, const std::string& disc);

// The cue sheet for a bare image, naming `fileName` beside it; the track's mode read from
// the image's first sector.
std::string cueSheetFor(const std::string& image, const std::string& fileName);

// What mednafen is handed for game n's image: the image itself when it is a cue sheet, the
// player's cue sheet beside it, else one made in our own folder beside a link to it.
// Nothing, with what to tell the user in *problem, when none can be made.
std::optional<std::string> discFor(const std::string& image, int game, const std::string& appFolder,
                                   std::string* problem);

// What to tell the user when no BIOS that mednafen looks for is there; nothing when one is.
std::optional<std::string> missingBios(const Places& places);

// What to tell the user when mednafen stopped at once with `exitCode`, having written
// `output`: for a file it could not open in its firmware, which BIOS in which folder.
std::string refusal(const std::string& output, int exitCode);

// The override file for a disc: pgconfig/<the disc's base name>.psx.cfg.
std::string overrideFile(const Places& places, const std::string& disc);

class Profiles final : public ProfileStore {
public:
    Profiles(LaunchContext context, Places places);

    // The disc the next apply() is for: its override file is named after it.
    void forDisc(std::string disc) { disc_ = std::move(disc); }

    ProfileResult apply(const std::string& libraryName,
                        const std::string& profileFileName) override;
    ProfileResult save(const GpuPlugin& plugin, const std::string& profileFileName) override;
    std::string profileFileName(int game) const override;

private:
    LaunchContext context_;
    Places places_;
    std::string disc_;
};

// Where "Configurer" keeps the settings of a driver.
std::string currentSettingsFile(const std::string& appFolder, std::string_view driver);

// The usual video settings (driver, full screen, scale, stretch, scanlines, shader) for
// the window "Configurer" opens, first as the last "Configurer" of `driver` left them,
// else as the player's mednafen.cfg has them.
std::unique_ptr<SettingsSheet> makeVideoSheet(const std::string& appFolder, const Places& places,
                                              const std::string& driver);

}  // namespace tovrin::emulator::mednafen

namespace tovrin::emulator {

class MednafenLauncher final : public LauncherBase {
public:
    MednafenLauncher(LaunchContext context, std::string emulator, mednafen::Places places);

    LaunchResult launch(int game) override;
    LaunchResult launchWithOwnSettings(int game) override;
    std::vector<ListedPlugin> videoPlugins() override;
    std::unique_ptr<SettingsSheet> settingsSheet(const GpuPlugin& plugin) override;
    std::optional<std::string> configure(const GpuPlugin& plugin) override;

private:
    // The disc for game n, or what to tell the user.
    std::optional<std::string> disc(int game, std::string* problem);
    LaunchResult startOn(const std::string& disc);

    std::string emulator_;
    mednafen::Places places_;
    mednafen::Profiles* profiles_;  // the base's, as mednafen's
};

}  // namespace tovrin::emulator
