// The safe writer on Windows: a name with accents, a file marked read-only, and a lock
// held by another program, which the writer waits for.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "platform/files/file_io.h"
#include "platform/processes/process_starter.h"
#include "platform/text/wide_text.h"
#include "tests/support/child_processes_win32.h"
#include "tests/support/temp_files.h"

namespace tovrin::platform {
namespace {

namespace fs = std::filesystem;

// Collects the folder's entry names as UTF-8 so tests can check that no temporary file was left
// beside the target. The lock file's name is dropped from the set, so its presence or absence does
// not change the result.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) {
        names.insert(utf8Of(item.path().filename()));
    }
    names.erase(fileio::FolderLock::kLockFileName);
    return names;
}

// Writes twice into a folder and a file whose names are not ASCII. The second write must fully
// replace the content, and the target must be the only entry left in the folder.
TEST(FileWriter, AccentedFolderAndName) {
    const testing::TempFolder dir;
    const fs::path folder = dir / "Catalogue élève";
    fs::create_directory(folder);
    // The literal holds UTF-8 bytes, and a narrow string given straight to std::filesystem::path
    // on Windows is read in the active code page, so pathFromUtf8 builds the path instead.
    const fs::path file = folder / pathFromUtf8("Élan \xF0\x9F\x8E\xAE.ini");
    std::string error;
    ASSERT_TRUE(fileio::writeFileAtomically(file, "[a]\r\nk=1\r\n", &error)) << error;
    ASSERT_TRUE(fileio::writeFileAtomically(file, "[a]\r\nk=2\r\n", &error)) << error;
    EXPECT_EQ(fileio::readWholeFile(file, &error), "[a]\r\nk=2\r\n");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"Élan \xF0\x9F\x8E\xAE.ini"});
    // The file was replaced, not rewritten: another file stands there now.
    const auto first = fileio::identityOf(file);
    ASSERT_TRUE(fileio::writeFileAtomically(file, "[a]\r\nk=3\r\n", &error)) << error;
    // The identity is taken before the third write and compared after it, so an in-place rewrite
    // of the same file would fail this check.
    EXPECT_NE(fileio::identityOf(file).inode, first.inode);
}

// A read-only target must make the write fail with a message naming the path, while the old
// content stays and no other file is left behind.
TEST(FileWriter, ReadOnlyFileIsRefusedAndKept) {
    const testing::TempFolder dir;
    const fs::path file = dir / "Tovrin.ini";
    testing::writeFile(file, "ancien");
    // SetFileAttributesW replaces every attribute with read-only alone, and FILE_ATTRIBUTE_NORMAL
    // at the restore below clears it again.
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    std::string error;
    EXPECT_FALSE(fileio::writeFileAtomically(file, "nouveau", &error));
    EXPECT_EQ(error, "Impossible d'écrire le fichier " + utf8Of(file) + " : Permission denied");
    // Windows refuses to delete a file marked read-only, so the attribute is cleared while the
    // test still runs.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(testing::readFile(file), "ancien");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"Tovrin.ini"});
}

// A folder standing at the target's name fails the write. Reading that path gives kUnreadable
// rather than kMissing, so "there but not a file" is kept apart from "absent".
TEST(FileWriter, FolderWhereTheFileShouldBe) {
    const testing::TempFolder dir;
    fs::create_directory(dir / "Tovrin.ini");
    std::string error;
    EXPECT_FALSE(fileio::writeFileAtomically(dir / "Tovrin.ini", "x", &error));
    EXPECT_NE(error.find("Impossible d'écrire le fichier"), std::string::npos);
    const fileio::FileContents read = fileio::readWholeFile(dir / "Tovrin.ini");
    EXPECT_EQ(read.status, fileio::ReadStatus::kUnreadable);
}

// A missing file and a file under a missing folder both read as kMissing, and identityOf reports
// the path as not existing.
TEST(FileWriter, MissingFileReadsAsMissing) {
    const testing::TempFolder dir;
    EXPECT_EQ(fileio::readWholeFile(dir / "absent.ini").status, fileio::ReadStatus::kMissing);
    EXPECT_EQ(fileio::readWholeFile(dir / "absent/x.ini").status, fileio::ReadStatus::kMissing);
    EXPECT_FALSE(fileio::identityOf(dir / "absent.ini").exists);
}

// Owns a named Win32 event; the child program gets its name as an argument. Copying is deleted, so
// each handle is closed exactly once.
class Event {
public:
    explicit Event(const std::wstring& name)
        : name_(name), handle_(CreateEventW(nullptr, TRUE, FALSE, name.c_str())) {}
    ~Event() { CloseHandle(handle_); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    std::string name() const { return text::narrow(name_); }
    HANDLE get() const { return handle_; }

private:
    std::wstring name_;
    HANDLE handle_;
};

// Another program holds the folder's lock and writes the file while it does: our write
// must wait for the lock, so it lands after the other program's and is what stays.
TEST(FileWriter, WaitsForALockHeldByAnotherProgram) {
    const testing::TempFolder dir;
    const fs::path file = dir / "Tovrin.ini";
    // The process id goes into both event names, so two runs of this test at the same time never
    // share events.
    const std::wstring tag = std::to_wstring(GetCurrentProcessId());
    const Event held(L"tovrin-test-held-" + tag), go(L"tovrin-test-go-" + tag);
    WindowsProcessStarter starter(currentApplication().folder);
    const StartResult child =
        starter.start(testing::childProgram(),
                      {"hold-lock", utf8Of(dir.path()), held.name(), go.name(), utf8Of(file)},
                      WindowStyle::Hidden);
    ASSERT_TRUE(child.started) << child.error;
    // Waits up to 60 seconds for the child to signal that it holds the lock. A timeout returns
    // WAIT_TIMEOUT and fails the assertion.
    ASSERT_EQ(WaitForSingleObject(held.get(), 60'000), WAIT_OBJECT_0);

    // The other program's lock is one every program sees...
    const HANDLE lockFile = CreateFileW(
        (dir.path() / fileio::FolderLock::kLockFileName).c_str(), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lockFile, INVALID_HANDLE_VALUE);
    OVERLAPPED whole{};
    // The lock requested is shared, over the whole range (MAXDWORD low and high), without waiting.
    // It can only fail with ERROR_LOCK_VIOLATION if the other process holds an exclusive lock on
    // that file.
    EXPECT_FALSE(LockFileEx(lockFile, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
    // The handle is closed without ever holding a lock, so nothing of this process blocks the
    // child.
    CloseHandle(lockFile);

    bool stored = false;
    // The promise only shows that the writer thread has started, not that it is already waiting.
    // The expected result holds whatever the timing.
    std::promise<void> writing;
    std::thread writer([&] {
        writing.set_value();
        // stored is written on the thread and read only after join, which orders the two accesses.
        stored = fileio::writeFileAtomically(file, "parent", nullptr);
    });
    // ...and ours waits for it: the other program's write comes first, whenever it is let go.
    writing.get_future().wait();
    SetEvent(go.get());
    writer.join();
    // The child must have ended before the file is read back, so its own write has surely
    // finished.
    ASSERT_TRUE(testing::waitForEnd(child.pid));
    EXPECT_TRUE(stored);
    EXPECT_EQ(testing::readFile(file), "parent");
}

}  // namespace
}  // namespace tovrin::platform
