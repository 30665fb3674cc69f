// The six GPU plugins the video configuration offers, and the profile export command
// built from a row.

#include "emulator/plugin_table.h"

#include <gtest/gtest.h>

#include "emulator/commands.h"

using namespace tovrin::emulator;

namespace {
// Every GPU registry key must begin with this prefix, and `substr(kGpu.size())` below takes the
// key's own name after it.
constexpr std::string_view kGpu = "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\";
}

TEST(PluginTable, IndexesOutsideTheTableChooseNoPlugin) {
    // `pluginAt` rejects indexes on both sides of the table: 6 is one past the last of the six
    // rows, and -1 or -32768 are below the first.
    for (int index : {-1, 6, 100, -32768}) EXPECT_EQ(pluginAt(index), nullptr) << index;
    // A valid index gives the address of the table row itself, so the test compares pointers
    // rather than row contents.
    for (int index = 0; index < 6; ++index)
        EXPECT_EQ(pluginAt(index), &kGpuPlugins[static_cast<std::size_t>(index)]);
}

TEST(PluginTable, EachRowNamesItsLibraryInPluginsAndRecordsItsFileName) {
    for (const GpuPlugin& plugin : kGpuPlugins) {
        // The library path is the plugin folder and the library name joined by a forward slash,
        // giving for example "plugins/gpuPeteOpenGL2.dll".
        EXPECT_EQ(plugin.libraryPath,
                  std::string(kPluginFolder) + "/" + std::string(plugin.libraryName));
        EXPECT_TRUE(plugin.registryKey.starts_with(kGpu)) << plugin.registryKey;
        // Lookup by library name returns the row's own address, so no two rows may carry the same
        // library name.
        EXPECT_EQ(pluginByLibraryName(plugin.libraryName), &plugin);
    }
    // Lookup compares exactly: a name that differs only in letter case, or a name given with its
    // folder, matches no row.
    EXPECT_EQ(pluginByLibraryName("gpupeteopengl2.dll"), nullptr);
    EXPECT_EQ(pluginByLibraryName("plugins/gpuPeteOpenGL2.dll"), nullptr);
}

// Six libraries, four keys: the two soft drivers share one, the two D3D drivers another.
TEST(PluginTable, RowsThatShareAKey) {
    EXPECT_EQ(kGpuPlugins[0].registryKey, kGpuPlugins[1].registryKey);
    EXPECT_EQ(kGpuPlugins[2].registryKey, kGpuPlugins[3].registryKey);
    EXPECT_EQ(kGpuPlugins[0].registryKey.substr(kGpu.size()), "PeteSoft");
    EXPECT_EQ(kGpuPlugins[2].registryKey.substr(kGpu.size()), "PeteD3D");
    EXPECT_EQ(kGpuPlugins[4].registryKey.substr(kGpu.size()), "PeteTNT");
    EXPECT_EQ(kGpuPlugins[5].registryKey.substr(kGpu.size()), "PeteOpenGL2");
    EXPECT_NE(kGpuPlugins[0].libraryName, kGpuPlugins[1].libraryName);
    EXPECT_NE(kGpuPlugins[2].libraryName, kGpuPlugins[3].libraryName);
}

// Windows exports the key in the program, without this command.
#ifndef _WIN32
TEST(PluginTable, Game12WithPlugin4ExportsPeteTntIntoJeux12) {
    // Row 4 writes to the PeteTNT key while its library is gpuPeteOpenGL.dll, so the key and the
    // file name cannot be derived from each other.
    const GpuPlugin& plugin = *pluginAt(4);
    // `profilePath` puts the file under a "config-jeux" subfolder of the given folder: "D:/Outils"
    // and "jeux12.reg" give "D:/Outils/config-jeux/jeux12.reg".
    const Command command = profileExportCommand(profilePath("D:/Outils", "jeux12.reg"),
                                                 std::string(plugin.registryKey));
    // The command is regedit's "/e file key" form, with the profile file first and the full key
    // second.
    EXPECT_EQ(command.program, "regedit");
    EXPECT_EQ(command.args,
              (std::vector<std::string>{
                  "/e", "D:/Outils/config-jeux/jeux12.reg",
                  "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteTNT"}));
    EXPECT_EQ(plugin.libraryName, "gpuPeteOpenGL.dll");
}
#endif
