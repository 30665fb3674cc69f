#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "emulator/commands.h"
#include "emulator/launcher_base.h"
#include "emulator/profile_store.h"

// Debian's pcsxr: a native emulator of the PSEmu Pro plugin family. Its GPU plugins are
// Linux libraries in its plugin folder, each with its own settings file there, written by
// a dialog program of the plugin's that runs in that folder.
namespace tovrin::emulator::pcsxr {

inline constexpr const char* kProcessName = "pcsxr";
// Where Debian puts the plugins; pcsxr links them into the user's plugin folder.
inline constexpr const char* kSystemPluginFolder = "/usr/lib/x86_64-linux-gnu/psemu";
inline constexpr const char* kLibraryTypeEntryPoint = "PSEgetLibType";
inline constexpr long kGpuLibraryType = 2;
// The configuration key naming the GPU plugin, and the one naming the plugin folder.
inline constexpr const char* kGpuKey = "Gpu";
inline constexpr const char* kPluginFolderKey = "PluginsDir";
// A game's profile is a copy of its plugin's settings file.
inline constexpr const char* kProfileSuffix = ".pcsxr.cfg";
// A plugin's dialog stays open as long as its user wants.
inline constexpr std::chrono::hours kDialogTimeout{1};

// The plugins Debian ships: their settings file and the program that shows their dialog
// (and writes the file into its current folder when the dialog closes).
struct KnownPlugin {
    std::string_view libraryName;
    std::string_view displayName;
    std::string_view settingsFile;
    std::string_view dialogProgram;
};
inline constexpr std::array<KnownPlugin, 2> kKnownPlugins{{
    {"libDFXVideo.so", "XVideo Driver 1.17", "dfxvideo.cfg", "cfgDFXVideo"},
    {"libpeopsxgl.so", "OpenGL Driver 1.78", "gpuPeopsMesaGL.cfg", "cfgpeopsxgl"},
}};
const KnownPlugin* knownPlugin(std::string_view libraryName);

// What to tell the user when a plugin is none of those: `action` says what could not be
// done.
std::string unknownPlugin(const std::string& plugin, std::string_view action);
bool isFile(const std::string& path);

// Where pcsxr keeps its things for this user.
struct Places {
    std::string home;                                 // the user's home folder
    std::string systemPlugins = kSystemPluginFolder;  // Debian's plugins

    // From $HOME.
    static Places ofUser();
    std::string configFolder() const { return home + "/.pcsxr"; }
    std::string configFile() const { return configFolder() + "/pcsxr.cfg"; }
    // The folder pcsxr loads its plugins from and runs them in: "PluginsDir" of its
    // configuration, else its default.
    std::string pluginFolder() const;
};

// The value of `key` in pcsxr's configuration text ("Key = Value" lines); nothing when
// no line sets it.
std::optional<std::string> configValue(std::string_view config, std::string_view key);
// The configuration with `key` set to `value`: its line replaced, or one added at the end;
// every other line kept byte for byte.
std::string withConfigValue(std::string_view config, std::string_view key, std::string_view value);

// pcsxr -nogui -cdfile IMAGE. A pcsxr that was never configured refuses -nogui: without its
// configuration it is started with its window, and makes its configuration itself before
// it runs the disc.
Command launchCommand(const std::string& emulator, const std::string& image, bool configured);

// The plugin's dialog program run in the plugin folder (env -C FOLDER PROGRAM configure):
// the program reads and writes the settings file in its current folder.
Command dialogCommand(const std::string& pluginFolder, const std::string& dialogProgram);

// The profiles: the plugin's settings file copied into the profile folder, and back, the
// plugin made pcsxr's "Gpu" on the way.
class Profiles final : public ProfileStore {
public:
    Profiles(LaunchContext context, Places places);

    ProfileResult apply(const std::string& libraryName,
                        const std::string& profileFileName) override;
    ProfileResult save(const GpuPlugin& plugin, const std::string& profileFileName) override;
    std::string profileFileName(int game) const override;

private:
    LaunchContext context_;
    Places places_;
};

}  // namespace tovrin::emulator::pcsxr

namespace tovrin::emulator {

class PcsxrLauncher final : public LauncherBase {
public:
    PcsxrLauncher(LaunchContext context, std::string emulator, pcsxr::Places places);

    LaunchResult launch(int game) override;
    LaunchResult launchWithOwnSettings(int game) override;
    // The GPU plugins of pcsxr's plugin folder and Debian's, each file name once.
    std::vector<ListedPlugin> videoPlugins() override;
    std::optional<std::string> configure(const GpuPlugin& plugin) override;

private:
    LaunchResult startOn(int game, bool configured);

    std::string emulator_;
    pcsxr::Places places_;
};

}  // namespace tovrin::emulator
