// Two copies of the program writing the same catalogue at once on Windows, where the
// store's lock is a LockFileEx on a file of the folder: every key of both stays.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "catalogue/module1.h"
#include "platform/files/file_io.h"
#include "platform/processes/process_starter.h"
#include "tests/support/child_processes_win32.h"
#include "tests/support/temp_files.h"

namespace tovrin {
namespace {

TEST(CatalogueSharing, TwoProgramsWritingAtOnceLoseNoKey) {
    constexpr int kKeysEach = 100;
    const testing::TempFolder folder;
    const std::string file = folder.file("Catalogue élève.ini");
    const testing::StartSignal go(L"tovrin-test-go-");
    ASSERT_TRUE(go.made());
    int children[2];
    for (int c = 0; c < 2; ++c) {
        const platform::StartResult started = testing::startKeyWriter(
            file, c * kKeysEach, kKeysEach, "copie" + std::to_string(c), go);
        ASSERT_TRUE(started.started) << started.error;
        children[c] = started.pid;
    }
    // Both start writing together.
    go.set();
    for (const int child : children) {
        EXPECT_EQ(testing::exitCodeOf(child), 0);
    }

    int missing = 0;
    for (int k = 0; k < 2 * kKeysEach; ++k) {
        const std::string expected = "copie" + std::to_string(k / kKeysEach);
        missing += ReadIni("jeux", "jeux" + std::to_string(k), file, "") != expected;
    }
    EXPECT_EQ(missing, 0);
    // Nothing left beside the catalogue but the lock's own file.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = platform::utf8Of(entry.path().filename());
        EXPECT_TRUE(name == "Catalogue élève.ini" ||
                    name == platform::fileio::FolderLock::kLockFileName)
            << name;
    }
}

}  // namespace
}  // namespace tovrin
