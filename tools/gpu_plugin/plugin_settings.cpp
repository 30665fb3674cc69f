/*
 * Keeps the GPU plugin's Settings as registry values under a key the caller gives, one DWORD per
 * field. Loading starts from the struct's defaults and overwrites a field only when its value
 * exists and reads as a DWORD, flags included. Saving writes the five values in a fixed order.
 */
#include "tools/gpu_plugin/plugin_settings.h"

#include "platform/registry/registry_store.h"

namespace tovrin::gpu {

namespace {

constexpr const char* kResX = "ResX";
constexpr const char* kResY = "ResY";
constexpr const char* kFullScreen = "FullScreen";
constexpr const char* kFiltering = "Filtering";
constexpr const char* kFrameLimit = "FrameLimit";

void readDword(const platform::RegistryStore& store, const std::string& key, const char* name,
               std::uint32_t& out) {
    if (const auto value = store.read(key, name))
        if (const auto number = value->asDword()) out = *number;
}

void readFlag(const platform::RegistryStore& store, const std::string& key, const char* name,
              bool& out) {
    // Seeding with the current flag keeps the default when the value is missing: FrameLimit starts
    // true, so number is 1 and stays true; a stored 5 also gives true.
    std::uint32_t number = out ? 1 : 0;
    readDword(store, key, name, number);
    out = number != 0;
}

}  // namespace

Settings loadSettings(const platform::RegistryStore& store, const std::string& key) {
    Settings settings;
    readDword(store, key, kResX, settings.resX);
    readDword(store, key, kResY, settings.resY);
    readFlag(store, key, kFullScreen, settings.fullScreen);
    readDword(store, key, kFiltering, settings.filtering);
    readFlag(store, key, kFrameLimit, settings.frameLimit);
    return settings;
}

bool saveSettings(platform::RegistryStore& store, const std::string& key, const Settings& settings,
                  std::string* error) {
    using platform::RegValue;
    // && stops at the first failed write, with error set by that write; values written before it,
    // such as ResX when ResY fails, stay in the store.
    return store.setValue(key, kResX, RegValue::fromDword(settings.resX), error) &&
           store.setValue(key, kResY, RegValue::fromDword(settings.resY), error) &&
           store.setValue(key, kFullScreen, RegValue::fromDword(settings.fullScreen ? 1 : 0),
                          error) &&
           store.setValue(key, kFiltering, RegValue::fromDword(settings.filtering), error) &&
           store.setValue(key, kFrameLimit, RegValue::fromDword(settings.frameLimit ? 1 : 0),
                          error);
}

}  // namespace tovrin::gpu
