#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "emulator/commands.h"
#include "platform/plugins/plugin_loader.h"
#include "platform/processes/process_runner.h"
#include "platform/wine/wine.h"

// The Windows emulator, its 32-bit plugins and its registry, driven through Wine. Applies
// when the catalogue's emulator is a Windows program; everything else keeps the native way.
namespace tovrin::emulator::winemode {

// Our 32-bit Windows helper beside the program, which calls a plugin's GPUconfigure.
inline constexpr const char* kConfigureHelper = "gpuconfig.exe";
inline constexpr const char* kCrossCompilerPackage = "g++-mingw-w64-i686-posix";
inline constexpr const char* kWine32Package = "wine32:i386";
// A cold Wine (no wineserver running, a prefix to bring up to date) takes seconds,
// on a loaded machine tens of them; a tool that is not done by then hangs.
inline constexpr std::chrono::seconds kToolTimeout{60};
// A plugin's settings dialog stays open as long as its user wants.
inline constexpr std::chrono::hours kConfigureTimeout{1};

struct Setup {
    std::string emulator;             // the emulator's Linux path, absolute
    std::string prefix;               // the Wine prefix its registry lives in
    std::optional<std::string> wine;  // the `wine` command; nothing when not installed
    // "NAME=VALUE" that Wine is started with, so that it reads file names as UTF-8;
    // nothing when the locale in force already does.
    std::optional<std::string> locale;
    // The ANSI code page Wine gives the emulator in that locale, which it receives its
    // arguments in.
    unsigned codePage = 1252;
    // How Wine names a file whose name that code page cannot hold.
    platform::wine::ShortNamer shortName = platform::wine::shortName;
};

// The Wine set-up for the catalogue's emulator; nothing when it is no Windows program
// (a path written on Windows is followed through the prefix's drives).
std::optional<Setup> forEmulator(const std::string& emulatorPath);

// What to tell the user who has a Windows emulator but no Wine, `action` saying what
// could not be done ("Le jeu ne peut pas être lancé").
std::string wineMissing(const Setup& setup, const std::string& action);

// The name the emulator, an ANSI program, is handed for the image: its Windows name, by the
// short names of the parts the code page cannot hold. Nothing when there is none it can be
// handed (a short name that does not fit either).
std::optional<std::string> imageName(const Setup& setup, const std::string& imagePath);

// wine EMULATOR -nogui -loadiso IMAGE, the image by the name imageName() gives, else by its
// Windows name.
Command emulatorCommand(const Setup& setup, const std::string& imagePath);
// wine regedit /S FILE..., in that order, each by its Windows name.
Command importCommand(const Setup& setup, const std::vector<std::string>& files);
// wine regedit /E FILE KEY
Command exportCommand(const Setup& setup, const std::string& file, const std::string& key);
// wine APP/gpuconfig.exe LIBRARY
Command configureCommand(const Setup& setup, const std::string& appFolder,
                         const std::string& libraryName);

// The .reg text that makes `libraryName` the emulator's video plugin.
std::string videoPluginRegText(const std::string& libraryName);

// The steps below wait for Wine, which may take seconds: call them away from the
// interface thread.

// Writes the video plugin, then imports the game's profile, and waits until Wine's
// regedit is done. False, with what to tell the user in *problem, when either failed,
// hung, or the profile is missing or is no .reg file: the game must then not start.
bool applyGameSettings(platform::ProcessRunner& runner, const Setup& setup,
                       const std::string& appFolder, const std::string& libraryName,
                       const std::string& profileFileName, std::string* problem);

// Exports `key` into `profile` with Wine's regedit (UTF-16, as Windows writes it) and
// replaces the profile only with a complete export. The outcome reads as the native
// registry tool's: exit code 0 when saved, kRegistryToolKeyMissing when the key does not
// exist, 1 with the reason in errorOutput when the file could not be written.
platform::RunResult exportProfile(platform::ProcessRunner& runner, const Setup& setup,
                                  const std::string& profile, const std::string& key);

// Runs the helper on a plugin library of the plugins folder and waits until the plugin's
// dialog is closed. A plugin that cannot be opened gives its outcome in `call`; a helper
// or a Wine that cannot run gives the whole message in `problem`.
struct ConfigureResult {
    platform::PluginCall call;
    std::string problem;
};
ConfigureResult configure(platform::ProcessRunner& runner, const Setup& setup,
                          const std::string& appFolder, const std::string& libraryPath);

}  // namespace tovrin::emulator::winemode
