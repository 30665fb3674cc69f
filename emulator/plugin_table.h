#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tovrin::emulator {

// One GPU plugin the video configuration offers. The library is named relative to the
// program's folder; the registry key holds the plugin's own settings; the library name
// is what a game's profile records and what the emulator is told to use.
struct GpuPlugin {
    std::string_view displayName;
    std::string_view libraryPath;
    std::string_view registryKey;
    std::string_view libraryName;
};

// A plugin as the video window lists it, owning its texts: a row of the table below, or a
// plugin an emulator's own folders hold, found as the window opens. For such a plugin
// the "registry key" is where its settings live for that emulator (pcsxr: the settings
// file's name in its plugin folder; mednafen: none).
struct ListedPlugin {
    std::string displayName;
    std::string libraryPath;
    std::string registryKey;
    std::string libraryName;

    static ListedPlugin of(const GpuPlugin& plugin) {
        return {std::string(plugin.displayName), std::string(plugin.libraryPath),
                std::string(plugin.registryKey), std::string(plugin.libraryName)};
    }
    // Valid while this one lives.
    GpuPlugin view() const { return {displayName, libraryPath, registryKey, libraryName}; }
};

inline constexpr std::string_view kPluginFolder = "plugins";
// Shows the plugin's settings dialog and returns once the user has closed it.
inline constexpr const char* kConfigureEntryPoint = "GPUconfigure";

// In the order of the drop-down box: a plugin's index is its position here. Six
// libraries share four keys, as the plugins themselves do.
// The PSEmu Pro plugins keep their settings under one key of the user's hive.
#define TOVRIN_GPU_KEYS "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\"
inline constexpr std::array<GpuPlugin, 6> kGpuPlugins{{
    {"P.E.Op.S. Soft Driver 1.14", "plugins/gpuPeopsSoft114.dll", TOVRIN_GPU_KEYS "PeteSoft",
     "gpuPeopsSoft114.dll"},
    {"P.E.Op.S. Soft Driver 1.17", "plugins/gpuPeopsSoft.dll", TOVRIN_GPU_KEYS "PeteSoft",
     "gpuPeopsSoft.dll"},
    {"Pete's D3D Driver 1.76", "plugins/gpuPeteD3D.dll", TOVRIN_GPU_KEYS "PeteD3D",
     "gpuPeteD3D.dll"},
    {"Pete's DX6 D3D Driver 1.76", "plugins/gpuPeteDX6D3D.dll", TOVRIN_GPU_KEYS "PeteD3D",
     "gpuPeteDX6D3D.dll"},
    {"Pete's OpenGL Driver 1.76", "plugins/gpuPeteOpenGL.dll", TOVRIN_GPU_KEYS "PeteTNT",
     "gpuPeteOpenGL.dll"},
    {"Pete's OpenGL2 Driver 2.8", "plugins/gpuPeteOpenGL2.dll", TOVRIN_GPU_KEYS "PeteOpenGL2",
     "gpuPeteOpenGL2.dll"},
}};
#undef TOVRIN_GPU_KEYS

// The row at an index of the drop-down box; nothing for -1 (no entry chosen) or any
// other index outside the table.
const GpuPlugin* pluginAt(int index);

// The row whose library file has that name, compared exactly; nothing when none has.
const GpuPlugin* pluginByLibraryName(std::string_view libraryName);

}  // namespace tovrin::emulator
