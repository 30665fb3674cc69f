#pragma once

#include <cstdint>
#include <string>

namespace tovrin::platform {
class RegistryStore;
}

namespace tovrin::gpu {

// What the plugin's settings dialog offers, with the values a fresh install starts from.
struct Settings {
    std::uint32_t resX = 640;
    std::uint32_t resY = 480;
    bool fullScreen = false;
    std::uint32_t filtering = 0;  // 0 none, 1 standard, 2 extended
    bool frameLimit = true;

    bool operator==(const Settings&) const = default;
};

// The values under the plugin's key; each value that is missing or of another type
// keeps its default.
Settings loadSettings(const platform::RegistryStore& store, const std::string& key);

// Writes every value as a REG_DWORD under the key. False, with a French message in
// *error, when the store could not be written.
bool saveSettings(platform::RegistryStore& store, const std::string& key, const Settings& settings,
                  std::string* error);

}  // namespace tovrin::gpu
