/*
 * Builds Command values for the emulator, the registry tool and the help viewer. Each holds the
 * program and the argument list that are actually run, plus a display line with its path arguments
 * wrapped in double quotes. Profile paths join the application folder, the profile folder and the
 * file name with the layout's separator.
 */
#include "emulator/commands.h"

#include "catalogue/catalogue_layout.h"

namespace tovrin::emulator {

namespace {
std::string quoted(const std::string& text) {
    // Wraps the text without escaping anything inside it. Only display lines use this.
    return "\"" + text + "\"";
}
}  // namespace

Command emulatorCommand(const std::string& emulatorPath, const std::string& imagePath) {
    // Example: "epsxe.exe" with image "C:/a b.iso" gives args -nogui, -loadiso and C:/a b.iso, and
    // the line epsxe.exe -nogui -loadiso "C:/a b.iso".
    return {emulatorPath,
            {"-nogui", "-loadiso", imagePath},
            emulatorPath + " -nogui -loadiso " + quoted(imagePath)};
}

std::string profilePath(const std::string& appFolder, const std::string& profileFileName) {
    return appFolder + layout::kFolderSeparator + layout::kProfileFolder +
           layout::kFolderSeparator + profileFileName;
}

std::string registryToolPath(const std::string& appFolder) {
    return appFolder + "/" + kRegistryTool;
}

Command profileImportCommand(const std::string& appFolder, const std::string& profileFileName) {
    const std::string file = profilePath(appFolder, profileFileName);
    return {registryToolPath(appFolder),
            {"/s", file},
            std::string(kRegistryTool) + " /s " + quoted(file)};
}

Command profileExportCommand(const std::string& profileFile, const std::string& registryKey) {
    // The program here is the bare tool name, which is left to the starter to resolve; import
    // passes the full path from registryToolPath instead.
    return {kRegistryTool,
            {"/e", profileFile, registryKey},
            std::string(kRegistryTool) + " /e " + quoted(profileFile) + " " + quoted(registryKey)};
}

Command helpCommand() {
    return {kHelpViewer, {kHelpFile}, std::string(kHelpViewer) + " " + kHelpFile};
}

}  // namespace tovrin::emulator
