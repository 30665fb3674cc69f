/*
 * Looks up rows of the fixed GPU plugin table. It finds a row by drop-down index, bounds checked,
 * or by exact library file name, and returns null when nothing matches.
 */
#include "emulator/plugin_table.h"

namespace tovrin::emulator {

const GpuPlugin* pluginAt(int index) {
    if (index < 0 || index >= static_cast<int>(kGpuPlugins.size())) return nullptr;
    return &kGpuPlugins[static_cast<std::size_t>(index)];
}

const GpuPlugin* pluginByLibraryName(std::string_view libraryName) {
    for (const GpuPlugin& plugin : kGpuPlugins)
        if (plugin.libraryName == libraryName) return &plugin;
    return nullptr;
}

}  // namespace tovrin::emulator
