#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "catalogue/ini_file.h"
#include "catalogue/module1.h"
#include "tests/support/temp_files.h"

namespace tovrin {
namespace {

#ifndef _WIN32
void setModifiedTime(const std::string& path, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}
#endif

class IniSharing : public ::testing::Test {
protected:
    testing::TempFolder folder;
    std::string file = folder.file("Tovrin.ini");
};

// Each read must see the file as it is now, whoever changed it and however.
TEST_F(IniSharing, FileReplacedByAnotherProgramIsSeen) {
    testing::writeFile(file, "[nom]\nnom1=Crash\n");
    ASSERT_EQ(ReadIni("nom", "nom1", file, ""), "Crash");
    testing::replaceFile(file, "[nom]\nnom1=Spyro\n");
    EXPECT_EQ(ReadIni("nom", "nom1", file, ""), "Spyro");
}

TEST_F(IniSharing, InPlaceEditChangingTheSizeIsSeen) {
    testing::writeFile(file, "[nom]\nnom1=Crash\n");
    ASSERT_EQ(ReadIni("nom", "nom1", file, ""), "Crash");
    testing::writeFile(file, "[nom]\nnom1=Crash Bandicoot\n");
    EXPECT_EQ(ReadIni("nom", "nom1", file, ""), "Crash Bandicoot");
}

// Times set by hand, memory-mapped edits: the ways Linux lets a file change unseen.
#ifndef _WIN32
TEST_F(IniSharing, InPlaceEditKeepingTheSizeButNotTheTimeIsSeen) {
    testing::writeFile(file, "[nom]\nnom1=Crash\n");
    setModifiedTime(file, 1'600'000'000);
    ASSERT_EQ(ReadIni("nom", "nom1", file, ""), "Crash");
    testing::writeFile(file, "[nom]\nnom1=Spyro\n");
    setModifiedTime(file, 1'600'000'100);
    EXPECT_EQ(ReadIni("nom", "nom1", file, ""), "Spyro");
}

std::int64_t standingClockNs = 0;
std::int64_t standingClock() {
    return standingClockNs;
}

// The store reads the time from a clock that stands where the test puts it.
class StandingClock {
public:
    explicit StandingClock(std::int64_t ns) {
        standingClockNs = ns;
        ini::setClock(standingClock);
    }
    ~StandingClock() { ini::setClock(nullptr); }
    StandingClock(const StandingClock&) = delete;
    StandingClock& operator=(const StandingClock&) = delete;
};

// A file shared with us through memory: once its page is dirty, writes through
// it change neither the size nor any time of the file.
class SharedMapping {
public:
    explicit SharedMapping(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        struct stat info {};
        if (fd_ < 0 || ::fstat(fd_, &info) != 0) return;
        size_ = static_cast<std::size_t>(info.st_size);
        void* at = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (at == MAP_FAILED) return;
        bytes_ = static_cast<volatile char*>(at);
        bytes_[0] = bytes_[0];  // the write that stamps the file
    }
    ~SharedMapping() {
        if (bytes_) ::munmap(const_cast<char*>(bytes_), size_);
        if (fd_ >= 0) ::close(fd_);
    }
    SharedMapping(const SharedMapping&) = delete;
    SharedMapping& operator=(const SharedMapping&) = delete;

    bool ok() const { return bytes_ != nullptr; }
    void overwrite(std::size_t at, std::string_view text) {
        for (const char c : text) bytes_[at++] = c;
    }

private:
    int fd_ = -1;
    volatile char* bytes_ = nullptr;
    std::size_t size_ = 0;
};

// Made in the same clock tick as the read, an in-place edit keeps the size and
// every time of the file: only the time of the read tells the store to look again.
TEST_F(IniSharing, SameSizeEditInTheTickOfTheReadIsSeen) {
    struct Case {
        const char* name;
        std::int64_t modifiedNs;
        std::int64_t readAfterNs;
    };
    // Kernels stamp files in ticks of at most 10 ms; file systems that keep whole
    // seconds (a zero fraction) in ticks of up to 2 s.
    const Case cases[] = {
        {"fine tick", 1'600'000'000'250'000'000, 5'000'000},
        {"whole seconds", 1'600'000'000'000'000'000, 2'000'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string edited = folder.file(std::string(c.name) + ".ini");
        testing::writeFile(edited, "[nom]\nnom1=Crash\n");
        SharedMapping mapping(edited);
        ASSERT_TRUE(mapping.ok());
        const timespec times[2] = {{c.modifiedNs / 1'000'000'000, c.modifiedNs % 1'000'000'000},
                                   {c.modifiedNs / 1'000'000'000, c.modifiedNs % 1'000'000'000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, edited.c_str(), times, 0), 0);
        const StandingClock clock(c.modifiedNs + c.readAfterNs);

        ASSERT_EQ(ReadIni("nom", "nom1", edited, ""), "Crash");
        struct stat before {};
        ASSERT_EQ(::stat(edited.c_str(), &before), 0);
        mapping.overwrite(11, "Spyro");
        struct stat after {};
        ASSERT_EQ(::stat(edited.c_str(), &after), 0);
        ASSERT_EQ(testing::readFile(edited), "[nom]\nnom1=Spyro\n");
        // Nothing the file shows has changed.
        ASSERT_EQ(after.st_ino, before.st_ino);
        ASSERT_EQ(after.st_size, before.st_size);
        ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        ASSERT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
        ASSERT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);

        EXPECT_EQ(ReadIni("nom", "nom1", edited, ""), "Spyro");
    }
}
#endif

TEST_F(IniSharing, DeletedFileGivesTheDefault) {
    testing::writeFile(file, "[nom]\nnom1=Crash\n");
    ASSERT_EQ(ReadIni("nom", "nom1", file, ""), "Crash");
    std::filesystem::remove(file);
    EXPECT_EQ(ReadIni("nom", "nom1", file, "---"), "---");
}

TEST_F(IniSharing, WriteKeepsWhatAnotherProgramAddedSinceTheLastRead) {
    testing::writeFile(file, "[nom]\nnom1=Crash\n");
    ASSERT_EQ(ReadIni("nom", "nom1", file, ""), "Crash");
    testing::replaceFile(file, "[nom]\nnom1=Crash\n[exe]\nexe=/opt/epsxe\n");
    ASSERT_TRUE(WriteIni("nom", "nom2", "Spyro", file));
    EXPECT_EQ(testing::readFile(file), "[nom]\nnom1=Crash\nnom2=Spyro\n[exe]\nexe=/opt/epsxe\n");
}

#ifndef _WIN32
// Two copies of the program writing at once: the lock and the re-read under it
// must keep every key of both.
TEST_F(IniSharing, TwoProcessesWritingAtOnceLoseNoKey) {
    constexpr int kKeysEach = 200;
    int startPipe[2];
    ASSERT_EQ(::pipe(startPipe), 0);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            ::close(startPipe[1]);
            char ignored;
            // Both start when the parent closes the pipe.
            if (::read(startPipe[0], &ignored, 1) < 0) ::_exit(2);
            bool allStored = true;
            for (int k = 0; k < kKeysEach; ++k) {
                allStored &= WriteIni("jeux", "jeux" + std::to_string(c * kKeysEach + k),
                                      "copy" + std::to_string(c), file);
            }
            ::_exit(allStored ? 0 : 1);
        }
    }
    ::close(startPipe[0]);
    ::close(startPipe[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    int missing = 0;
    for (int k = 0; k < 2 * kKeysEach; ++k) {
        const std::string expected = "copy" + std::to_string(k / kKeysEach);
        missing += ReadIni("jeux", "jeux" + std::to_string(k), file, "") != expected;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}
#endif

}  // namespace
}  // namespace tovrin
