/*
 * Checks how the program finds its own folder and base name. currentApplication is compared with
 * the /proc/self/exe link. locationOf is run on fixed paths, which must split into folder and base
 * name. A ".exe" extension and a " (deleted)" tail are dropped from the name, blanks in the folder
 * are kept, and a file at the top gives "/" as its folder.
 */
#include "platform/files/app_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace tovrin::platform {
namespace {

TEST(AppLocation, RunningProgramIsFoundThroughProc) {
    const auto location = currentApplication();
    // The kernel's link to the running binary gives the expected folder; the base name must be
    // platform_tests.
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(location.folder, self.parent_path().string());
    EXPECT_EQ(location.baseName, "platform_tests");
}

struct LocationCase {
    const char* label;
    const char* path;
    const char* folder;
    const char* baseName;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LocationCase& c, std::ostream* os) {
    *os << c.label;
}

class LocationOf : public ::testing::TestWithParam<LocationCase> {};

TEST_P(LocationOf, SplitsFolderAndBaseName) {
    const auto location = locationOf(GetParam().path);
    EXPECT_EQ(location.folder, GetParam().folder);
    EXPECT_EQ(location.baseName, GetParam().baseName);
}

// The lambda makes each case's label the instance name, so a failure reads, for example,
// LocationOf.SplitsFolderAndBaseName/TopFolder.
INSTANTIATE_TEST_SUITE_P(
    Paths, LocationOf,
    ::testing::Values(LocationCase{"Plain", "/opt/tovrin/Tovrin", "/opt/tovrin", "Tovrin"},
                      LocationCase{"Extension", "/opt/tovrin/Tovrin.exe", "/opt/tovrin", "Tovrin"},
                      LocationCase{"ReplacedWhileRunning", "/home/jo/mes jeux/Tovrin (deleted)",
                                   "/home/jo/mes jeux", "Tovrin"},
                      LocationCase{"TopFolder", "/Tovrin", "/", "Tovrin"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tovrin::platform
