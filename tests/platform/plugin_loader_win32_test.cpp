// A 32-bit stand-in GPU plugin loaded from the plugins folder beside the program, its
// GPUconfigure storing its settings under its own key of the real registry.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/files/app_location.h"
#include "platform/plugins/plugin_loader.h"
#include "platform/registry/registry_win32.h"
#include "platform/text/wide_text.h"
#include "tests/support/temp_files.h"

namespace tovrin::platform {
namespace {

namespace fs = std::filesystem;

// The key of gpuPeopsSoft.dll in the plugin table.
constexpr const char* kSoftKey =
    "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteSoft";

// The test DLLs are built into the test program's own folder. pathFromUtf8 keeps a non-ASCII
// folder name intact.
fs::path builtBeside(const std::string& name) {
    return pathFromUtf8(currentApplication().folder) / name;
}

class PluginLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(app / "plugins");
        // The plugin's key is deleted before each test, so the values read back can only come from
        // this run. The call's result is ignored because the key may not exist yet.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteSoft");
    }

    testing::TempFolder app;
    WindowsPluginLoader loader{utf8Of(app.path())};
};

TEST_F(PluginLoaderTest, ConfigureStoresTheSettingsUnderThePluginsKey) {
    fs::copy_file(builtBeside("test_gpu_plugin.dll"), app / "plugins/gpuPeopsSoft.dll");
    // The expectations below read these same two values back from the registry as DWORDs.
    const testing::ScopedEnv settings("TOVRIN_TEST_PLUGIN_SETTINGS", "ResX=1024,FullScreen=1");
    const PluginCall call = loader.call("plugins/gpuPeopsSoft.dll", "GPUconfigure");
    EXPECT_EQ(call.outcome, PluginCall::Outcome::Called) << call.reason;
    // The path was given with a forward slash, but it is reported as absolute under the
    // application folder, with backslashes.
    EXPECT_EQ(call.file, utf8Of(app.path()) + "\\plugins\\gpuPeopsSoft.dll");
    const WindowsRegistry registry;
    EXPECT_EQ(registry.read(kSoftKey, "ResX"), RegValue::fromDword(1024));
    EXPECT_EQ(registry.read(kSoftKey, "FullScreen"), RegValue::fromDword(1));
}

// A relative path is the application folder's, never the current folder's, where
// anything could be planted.
TEST_F(PluginLoaderTest, NeverLooksInTheCurrentFolder) {
    const testing::TempFolder elsewhere;
    fs::create_directory(elsewhere / "plugins");
    fs::copy_file(builtBeside("test_gpu_plugin.dll"), elsewhere / "plugins/gpuPeopsSoft.dll");
    const fs::path before = fs::current_path();
    fs::current_path(elsewhere.path());
    const PluginCall call = loader.call("plugins/gpuPeopsSoft.dll", "GPUconfigure");
    // The current folder is restored before the checks, so later tests run where they started.
    fs::current_path(before);
    EXPECT_EQ(call.outcome, PluginCall::Outcome::LibraryMissing);
    EXPECT_EQ(call.reason, "le fichier est introuvable");
}

// Two failures must be told apart. A text file named .dll is unloadable, and its reason starts
// with a fixed phrase followed by a detail in parentheses. A real DLL without the export gives
// EntryPointMissing, and its reason names the entry point.
TEST_F(PluginLoaderTest, FailuresAreToldApart) {
    testing::writeFile(app / "plugins/texte.dll", "pas une bibliothèque");
    const PluginCall unloadable = loader.call("plugins/texte.dll", "GPUconfigure");
    EXPECT_EQ(unloadable.outcome, PluginCall::Outcome::LibraryUnloadable);
    EXPECT_TRUE(unloadable.reason.starts_with("ce n'est pas une bibliothèque utilisable ("))
        << unloadable.reason;

    fs::copy_file(builtBeside("test_gpu_plugin_without_configure.dll"),
                  app / "plugins/gpuPeteD3D.dll");
    const PluginCall noEntry = loader.call("plugins/gpuPeteD3D.dll", "GPUconfigure");
    EXPECT_EQ(noEntry.outcome, PluginCall::Outcome::EntryPointMissing);
    EXPECT_EQ(noEntry.reason, "la bibliothèque n'offre pas le point d'entrée GPUconfigure");
}

}  // namespace
}  // namespace tovrin::platform
