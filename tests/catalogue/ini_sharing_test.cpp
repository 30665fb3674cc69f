#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "catalogue/module1.h"
#include "temp_folder.h"

namespace tovrin {
namespace {

void setModifiedTime(const std::string& path, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class IniSharing : public testing::Test {
protected:
    test::TempFolder folder;
    std::string file = folder.file("Tovrin.ini");
};

// Each read must see the file as it is now, whoever changed it and however.
TEST_F(IniSharing, FileReplacedByAnotherProgramIsSeen) {
    test::writeBytes(file, "[nom]\nnom1=Crash\n");
    ASSERT_EQ(ReadIni("nom", "nom1", file, ""), "Crash");
    test::replaceBytes(file, "[nom]\nnom1=Spyro\n");
    EXPECT_EQ(ReadIni("nom", "nom1", file, ""), "Spyro");
}

TEST_F(IniSharing, InPlaceEditChangingTheSizeIsSeen) {
    test::writeBytes(file, "[nom]\nnom1=Crash\n");
    ASSERT_EQ(ReadIni("nom", "nom1", file, ""), "Crash");
    test::writeBytes(file, "[nom]\nnom1=Crash Bandicoot\n");
    EXPECT_EQ(ReadIni("nom", "nom1", file, ""), "Crash Bandicoot");
}

TEST_F(IniSharing, InPlaceEditKeepingTheSizeButNotTheTimeIsSeen) {
    test::writeBytes(file, "[nom]\nnom1=Crash\n");
    setModifiedTime(file, 1'600'000'000);
    ASSERT_EQ(ReadIni("nom", "nom1", file, ""), "Crash");
    test::writeBytes(file, "[nom]\nnom1=Spyro\n");
    setModifiedTime(file, 1'600'000'100);
    EXPECT_EQ(ReadIni("nom", "nom1", file, ""), "Spyro");
}

// Made in the same clock tick as the read, the edit keeps size and times.
TEST_F(IniSharing, SameSizeEditRightAfterAReadIsSeen) {
    test::writeBytes(file, "[nom]\nnom1=Crash\n");
    ASSERT_EQ(ReadIni("nom", "nom1", file, ""), "Crash");
    test::writeBytes(file, "[nom]\nnom1=Spyro\n");
    EXPECT_EQ(ReadIni("nom", "nom1", file, ""), "Spyro");
}

TEST_F(IniSharing, DeletedFileGivesTheDefault) {
    test::writeBytes(file, "[nom]\nnom1=Crash\n");
    ASSERT_EQ(ReadIni("nom", "nom1", file, ""), "Crash");
    std::filesystem::remove(file);
    EXPECT_EQ(ReadIni("nom", "nom1", file, "---"), "---");
}

TEST_F(IniSharing, WriteKeepsWhatAnotherProgramAddedSinceTheLastRead) {
    test::writeBytes(file, "[nom]\nnom1=Crash\n");
    ASSERT_EQ(ReadIni("nom", "nom1", file, ""), "Crash");
    test::replaceBytes(file, "[nom]\nnom1=Crash\n[exe]\nexe=/opt/epsxe\n");
    ASSERT_TRUE(WriteIni("nom", "nom2", "Spyro", file));
    EXPECT_EQ(test::readBytes(file), "[nom]\nnom1=Crash\nnom2=Spyro\n[exe]\nexe=/opt/epsxe\n");
}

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

}  // namespace
}  // namespace tovrin
