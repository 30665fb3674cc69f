// A second copy of the program reads the catalogue whenever it likes, without the lock
// writers take: its list filled after an edit, a game's screenshot looked up. Windows
// refuses to rename a new file over one that someone holds open, even for the moment
// of a read; the writer must not fail for that.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "catalogue/module1.h"
#include "platform/processes/process_starter.h"
#include "tests/support/child_processes_win32.h"
#include "tests/support/temp_files.h"

namespace tovrin {
namespace {

TEST(CatalogueReaders, AWriterIsNotRefusedForAProgramReadingTheCatalogue) {
    constexpr int kKeys = 100;
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    testing::writeFile(folder / "Tovrin.ini", "[config]\r\nconfig=1\r\n[jeux]\r\n");
    const testing::StartSignal go(L"tovrin-test-readers-");
    ASSERT_TRUE(go.made());
    const platform::StartResult started =
        testing::startKeyWriter(file, 1, kKeys, "C:\\Jeux PS1\\Jeu.bin", go);
    ASSERT_TRUE(started.started) << started.error;
    const HANDLE writer =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(started.pid));
    ASSERT_NE(writer, nullptr);
    go.set();
    // Reads as fast as it can while the other program writes, each read a look at the
    // file on the disk.
    int reads = 0;
    while (WaitForSingleObject(writer, 0) == WAIT_TIMEOUT) {
        ReadIni("config", "config", file, "");
        ++reads;
    }
    DWORD code = 0;
    GetExitCodeProcess(writer, &code);
    CloseHandle(writer);
    RecordProperty("reads_meanwhile", reads);
    EXPECT_EQ(code, 0u) << "a write was refused";
    int missing = 0;
    for (int k = 1; k <= kKeys; ++k)
        missing += ReadIni("jeux", "jeux" + std::to_string(k), file, "") != "C:\\Jeux PS1\\Jeu.bin";
    EXPECT_EQ(missing, 0);
}

}  // namespace
}  // namespace tovrin
