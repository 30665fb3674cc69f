#pragma once

#include <string>
#include <vector>

namespace tovrin::emulator {

// What the launcher passes to the outside programs it drives.
inline constexpr const char* kEmulatorProcessName = "epsxe.exe";
// The emulator's settings key below the user's hive and its value naming the GPU plugin,
// each spelled once: .reg text and the registry store name the hive in full, RegWrite
// in its short form.
#define TOVRIN_EMULATOR_CONFIG "Software\\epsxe\\config"
#define TOVRIN_VIDEO_PLUGIN "VideoPlugin"
inline constexpr const char* kEmulatorConfigKey = "HKEY_CURRENT_USER\\" TOVRIN_EMULATOR_CONFIG;
inline constexpr const char* kVideoPluginName = TOVRIN_VIDEO_PLUGIN;
inline constexpr const char* kVideoPluginValue =
    "HKCU\\" TOVRIN_EMULATOR_CONFIG "\\" TOVRIN_VIDEO_PLUGIN;
#undef TOVRIN_VIDEO_PLUGIN
#undef TOVRIN_EMULATOR_CONFIG
inline constexpr const char* kRegistryTool = "regedit";
// The registry tool's exit code when the key to export does not exist.
inline constexpr int kRegistryToolKeyMissing = 3;
inline constexpr const char* kHelpViewer = "WinHlp32.exe";
inline constexpr const char* kHelpFile = "psx.hlp";

// A program to start, its arguments one by one, and the same command as one line, as a
// user would type it. Only the program and its arguments are ever run: the line is
// never parsed back, so a blank or a quote in a path cannot change what runs. Nothing
// shows the line yet; the tests hold it against the commands the forms are written for.
struct Command {
    std::string program;
    std::vector<std::string> args;
    std::string commandLine;
};

// The emulator on a CD image: path -nogui -loadiso "image".
Command emulatorCommand(const std::string& emulatorPath, const std::string& imagePath);

// Where a game's video profile lies: the "config-jeux" folder beside the program.
std::string profilePath(const std::string& appFolder, const std::string& profileFileName);

// Our own registry tool beside the program. It is never looked for on PATH: there a
// "regedit" is often Wine's, which would take the profile into another registry.
std::string registryToolPath(const std::string& appFolder);

// regedit /s "profile": the profile back into the registry, without questions.
Command profileImportCommand(const std::string& appFolder, const std::string& profileFileName);

// regedit /e "profile" "key": a plugin's settings into the profile file.
Command profileExportCommand(const std::string& profileFile, const std::string& registryKey);

// WinHlp32.exe psx.hlp
Command helpCommand();

}  // namespace tovrin::emulator
