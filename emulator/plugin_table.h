#pragma once

#include <array>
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

inline constexpr std::string_view kPluginFolder = "plugins";
// Shows the plugin's settings dialog and returns once the user has closed it.
inline constexpr const char* kConfigureEntryPoint = "GPUconfigure";

// In the order of the drop-down box: a plugin's index is its position here. Six
// libraries share four keys, as the plugins themselves do.
inline constexpr std::array<GpuPlugin, 6> kGpuPlugins{{
    {"P.E.Op.S. Soft Driver 1.14", "plugins/gpuPeopsSoft114.dll",
     "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteSoft", "gpuPeopsSoft114.dll"},
    {"P.E.Op.S. Soft Driver 1.17", "plugins/gpuPeopsSoft.dll",
     "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteSoft", "gpuPeopsSoft.dll"},
    {"Pete's D3D Driver 1.76", "plugins/gpuPeteD3D.dll",
     "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteD3D", "gpuPeteD3D.dll"},
    {"Pete's DX6 D3D Driver 1.76", "plugins/gpuPeteDX6D3D.dll",
     "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteD3D", "gpuPeteDX6D3D.dll"},
    {"Pete's OpenGL Driver 1.76", "plugins/gpuPeteOpenGL.dll",
     "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteTNT", "gpuPeteOpenGL.dll"},
    {"Pete's OpenGL2 Driver 2.8", "plugins/gpuPeteOpenGL2.dll",
     "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2",
     "gpuPeteOpenGL2.dll"},
}};

// The row at an index of the drop-down box; nothing for -1 (no entry chosen) or any
// other index outside the table.
const GpuPlugin* pluginAt(int index);

// The row whose library file has that name, compared exactly; nothing when none has.
const GpuPlugin* pluginByLibraryName(std::string_view libraryName);

}  // namespace tovrin::emulator
