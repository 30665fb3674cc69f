// The plugin loader on real shared libraries: a test plugin writes down, in a log
// file, every time it is loaded and every time its entry point is called.

#include "platform/plugins/plugin_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/child_processes.h"

namespace tovrin::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using Outcome = PluginCall::Outcome;

// The library path is relative and is resolved against the application folder given to the loader.
constexpr const char* kEntryPoint = "GPUconfigure";
constexpr const char* kLibrary = "plugins/gpuPeteDX6D3D.dll";

// Members are built in declaration order: dir_ comes first because app_ and log_ are derived from
// it, and loader_ is built last from app_. The log variable is removed in the destructor so no
// later test writes to this log.
class PluginLoaderTest : public ::testing::Test {
protected:
    PluginLoaderTest() {
        fs::create_directories(app_ / "plugins");
        ::setenv("TOVRIN_TEST_PLUGIN_LOG", log_.c_str(), 1);
    }
    ~PluginLoaderTest() override { ::unsetenv("TOVRIN_TEST_PLUGIN_LOG"); }

    // A missing log file means the plugin was never loaded, and it reads as empty.
    std::string log() const { return fs::exists(log_) ? testing::readFile(log_) : ""; }

    TempFolder dir_;
    fs::path app_ = dir_ / "app";
    fs::path log_ = dir_ / "plugin.log";
    DlopenPluginLoader loader_{app_.string()};
};

TEST_F(PluginLoaderTest, LoadsOnceFromTheApplicationFolderAndCallsEachTime) {
    const fs::path library = app_ / kLibrary;
    fs::copy_file(TOVRIN_TEST_PLUGIN, library);

    const PluginCall first = loader_.call(kLibrary, kEntryPoint);
    EXPECT_EQ(first.outcome, Outcome::Called) << first.reason;
    EXPECT_EQ(first.file, library.string());
    EXPECT_EQ(first.reason, "");
    EXPECT_EQ(loader_.call(kLibrary, kEntryPoint).outcome, Outcome::Called);

    const std::string file = library.string();
    // A single "load" line before two "configure" lines shows that the library is kept loaded
    // between calls.
    EXPECT_EQ(log(), "load " + file + "\nconfigure " + file + "\nconfigure " + file + "\n");
}

struct FailureCase {
    const char* label;
    // When this is null, the library's path is left empty and the case checks what happens when no
    // file is there.
    const char* fixture;  // copied to the library's place; nullptr: no file there
    Outcome outcome;
    const char* reasonText;
};

// Gives gtest the case label to print instead of the struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.label;
}

class PluginLoaderFails : public PluginLoaderTest,
                          public ::testing::WithParamInterface<FailureCase> {};

// Each failure is tried twice, and the second attempt must report the same outcome, file and
// reason. The log must show that the entry point never ran.
TEST_P(PluginLoaderFails, AndSaysWhyAboutWhichFile) {
    const FailureCase& c = GetParam();
    if (c.fixture) fs::copy_file(c.fixture, app_ / kLibrary);

    for (int attempt = 0; attempt < 2; ++attempt) {
        const PluginCall call = loader_.call(kLibrary, kEntryPoint);
        EXPECT_EQ(call.outcome, c.outcome);
        EXPECT_EQ(call.file, (app_ / kLibrary).string());
        EXPECT_NE(call.reason.find(c.reasonText), std::string::npos) << call.reason;
    }
    EXPECT_EQ(log().find("configure"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PluginLoaderFails,
    ::testing::Values(FailureCase{"Missing", nullptr, Outcome::LibraryMissing, "introuvable"},
                      FailureCase{"NotALibrary", TOVRIN_NOT_A_LIBRARY, Outcome::LibraryUnloadable,
                                  "pas une bibliothèque"},
                      FailureCase{"WithoutEntryPoint", TOVRIN_TEST_PLUGIN_WITHOUT_CONFIGURE,
                                  Outcome::EntryPointMissing, "GPUconfigure"}),
    [](const auto& info) { return std::string(info.param.label); });

// dlopen would take a relative path from the current folder: a library planted there
// must never run inside the program.
TEST_F(PluginLoaderTest, NeverLoadsALibraryPlantedInTheCurrentFolder) {
    const fs::path planted = dir_ / "planted";
    fs::create_directories(planted / "plugins");
    fs::copy_file(TOVRIN_TEST_PLUGIN, planted / kLibrary);
    const fs::path before = fs::current_path();
    fs::current_path(planted);

    const PluginCall call = loader_.call(kLibrary, kEntryPoint);
    // The current folder is restored before any check, so a failing expectation still leaves later
    // tests in the original folder.
    fs::current_path(before);

    EXPECT_EQ(call.outcome, Outcome::LibraryMissing);
    // The reported file is the application folder's path, even though nothing exists there.
    EXPECT_EQ(call.file, (app_ / kLibrary).string());
    EXPECT_EQ(log(), "");
}

}  // namespace
}  // namespace tovrin::platform
