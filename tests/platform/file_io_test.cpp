/*
 * Tests the POSIX file writer. It covers writeFileAtomically through symbolic links, and
 * replaceFile under a FolderLock keeping the file's mode and refusing folders. Also covered are
 * rewriting in place when the folder takes no new file, keeping the old bytes on a full disk, and
 * clearing temporaries left by dead writers. The lock's exclusive and shared modes close the list.
 * Writes that need a dropped privilege or a file size limit run in a forked child through
 * writeInChild, and the result comes back over a pipe, so the test process keeps its own rights
 * and limits.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "platform/files/file_io.h"
#include "tests/support/child_processes.h"

namespace tovrin::platform {
namespace {

namespace fs = std::filesystem;
using fileio::WriteResult;
using testing::TempFolder;

// Plain names only, not recursive; the tests compare the whole set to prove no temporary file
// stays behind.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) {
        names.insert(item.path().filename().string());
    }
    return names;
}

struct ChildLimits {
    bool unprivileged = false;  // as "nobody" when the tests run as root
    // When set, applies as both the soft and the hard RLIMIT_FSIZE of the child.
    std::optional<rlim_t> fileSizeLimit;
};

// Runs a write in a child process, so that a dropped privilege or a file size
// limit (a full disk, as far as a test can make one) stays there.
WriteResult writeInChild(const ChildLimits& limits, const std::function<WriteResult()>& write) {
    int channel[2];
    // Fails with EIO before forking if no pipe can be made.
    if (::pipe(channel) != 0) return {EIO};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        bool ready = true;
        if (limits.unprivileged && ::geteuid() == 0) {
            // Supplementary groups, then group, then user: once the user id changes, the process
            // may no longer change its groups.
            ready = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        }
        if (limits.fileSizeLimit) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{*limits.fileSizeLimit, *limits.fileSizeLimit};
            ready = ready && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
        // ECHILD marks a child that could not set up its limits, so the write never ran.
        const WriteResult result = ready ? write() : WriteResult{ECHILD};
        // The result is sent as raw bytes, which the parent reads back into the same type from the
        // same forked program.
        const bool sent = ::write(channel[1], &result, sizeof result) == sizeof result;
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    // ECHILD also stands when fork failed or the child sent no full result.
    WriteResult result{ECHILD};
    if (child > 0) {
        if (::read(channel[0], &result, sizeof result) != sizeof result) result = {ECHILD};
        ::waitpid(child, nullptr, 0);
    }
    ::close(channel[0]);
    return result;
}

WriteResult lockAndReplace(const fs::path& file, const std::string& bytes) {
    // The lock on the file's folder is held through replaceFile and released when the function
    // returns; a failed lock returns its errno without writing.
    const fileio::FolderLock lock(fileio::folderOf(file));
    return lock.ok() ? fileio::replaceFile(file, bytes) : WriteResult{lock.error()};
}

// Writing through a link must change what the link leads to and leave the
// link itself alone, wherever the file lies.
struct LinkCase {
    const char* name;
    const char* linkTarget;  // as written in the link, relative to the link's folder
    bool chained;            // through a second link
    // Whether the target exists before the write, and so whether the write is expected to succeed.
    bool stored;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

const LinkCase kLinkCases[] = {
    {"SameFolder", "real.ini", false, true},
    {"OtherFolder", "other/real.ini", false, true},
    {"ChainOfLinks", "other/real.ini", true, true},
    {"LinkLeadingNowhere", "other/missing.ini", false, false},
};

class FileWriterLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(FileWriterLink, ReplacesTheFileTheLinkLeadsTo) {
    const LinkCase& c = GetParam();
    const TempFolder dir;
    fs::create_directory(dir / "other");
    const fs::path target = dir.path() / c.linkTarget;
    if (c.stored) testing::writeFile(target, "old");
    fs::path link = dir / "Tovrin.ini";
    if (c.chained) {
        // The middle link holds the target path and the outer link holds "middle", so the writer
        // must follow two links.
        fs::create_symlink(c.linkTarget, dir / "middle");
        fs::create_symlink("middle", link);
    } else {
        fs::create_symlink(c.linkTarget, link);
    }

    std::string error;
    // writeFileAtomically returns true only when the target existed; for the dangling link it must
    // fail with the French message prefix in error.
    EXPECT_EQ(fileio::writeFileAtomically(link, "new", &error), c.stored);

    // Success must not replace the link with a regular file.
    EXPECT_TRUE(fs::is_symlink(link));
    if (c.stored) {
        EXPECT_EQ(testing::readFile(target), "new");
    } else {
        EXPECT_FALSE(fs::exists(target));
        EXPECT_NE(error.find("Impossible d'écrire le fichier"), std::string::npos);
    }
    // No temporary file stays behind, in either folder.
    for (const fs::path& folder : {dir.path(), dir / "other"}) {
        for (const std::string& name : namesIn(folder)) {
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FileWriterLink, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileWriter, KeepsTheModeOfTheFileItReplacesAndFollowsTheUmaskForANewOne) {
    const TempFolder dir;
    const fs::path kept = dir / "kept.ini";
    testing::writeFile(kept, "old");
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    ASSERT_TRUE(lockAndReplace(kept, "new").ok());
    const fs::path created = dir / "created.ini";
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(lockAndReplace(created, "new").ok());

    struct stat info {};
    ASSERT_EQ(::stat(kept.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat(created.c_str(), &info), 0);
    // A new file gets 0666 less the umask: with a mask of 022 that is 0644.
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);
    EXPECT_EQ(testing::readFile(created), "new");
}

TEST(FileWriter, RefusesToReplaceAFolder) {
    const TempFolder dir;
    fs::create_directory(dir / "Tovrin.ini");
    EXPECT_EQ(lockAndReplace(dir / "Tovrin.ini", "new").error, EISDIR);
    EXPECT_TRUE(fs::is_directory(dir / "Tovrin.ini"));
}

// The folder takes no new file, so no temporary file can be made beside the
// catalogue; the file itself is still writable.
class FileWriterLockedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // 0755 on the outer folder lets a child that has dropped root reach the inner one.
        fs::permissions(dir.path(), fs::perms(0755));
        fs::create_directory(folder);
        testing::writeFile(file, before);
        // Anyone may write the file itself, while 0555 on its folder refuses new entries such as a
        // temporary.
        fs::permissions(file, fs::perms(0666));
        fs::permissions(folder, fs::perms(0555));
    }
    // The folder is reopened so the temporary folder can be removed.
    void TearDown() override { fs::permissions(folder, fs::perms(0755)); }

    TempFolder dir;
    fs::path folder = dir / "jeux";
    fs::path file = folder / "Tovrin.ini";
    std::string before = "[config]\r\nconfig=1\r\n[nom]\r\nnom1=Crash\r\n";
};

TEST_F(FileWriterLockedFolder, RewritesTheFileInPlace) {
    for (const std::string& after :
         {std::string("[config]\r\nconfig=1\r\n"), before + "nom2=" + std::string(9000, 'n')}) {
        struct stat old {};
        ASSERT_EQ(::stat(file.c_str(), &old), 0);
        const WriteResult result =
            writeInChild({true, {}}, [&] { return lockAndReplace(file, after); });
        ASSERT_TRUE(result.ok()) << std::strerror(result.error);
        EXPECT_TRUE(result.inPlace);
        // Same inode and inPlace true show the file was rewritten, not renamed over.
        EXPECT_EQ(result.inode, old.st_ino);
        EXPECT_EQ(testing::readFile(file), after);
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"Tovrin.ini"});
    }
}

TEST_F(FileWriterLockedFolder, FullDiskLeavesTheOldBytes) {
    // A 1024-byte limit with more than 4000 bytes to write forces EFBIG partway, yet the old bytes
    // must survive the in-place path.
    const WriteResult result = writeInChild({true, 1024}, [&] {
        return lockAndReplace(file, before + "nom2=" + std::string(4000, 'n') + "\r\n");
    });
    EXPECT_EQ(result.error, EFBIG);
    EXPECT_EQ(testing::readFile(file), before);
}

TEST_F(FileWriterLockedFolder, NewFileOrReadOnlyFileIsRefused) {
    // A new file cannot be made in the closed folder, and a 0444 file cannot be rewritten; both
    // give EACCES and change nothing.
    const WriteResult created =
        writeInChild({true, {}}, [&] { return lockAndReplace(folder / "new.ini", "x"); });
    EXPECT_EQ(created.error, EACCES);
    fs::permissions(file, fs::perms(0444));
    const WriteResult readOnly =
        writeInChild({true, {}}, [&] { return lockAndReplace(file, "x"); });
    EXPECT_EQ(readOnly.error, EACCES);
    EXPECT_EQ(testing::readFile(file), before);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"Tovrin.ini"});
}

TEST(FileWriter, FullDiskLeavesTheOldFileAndNoTemporary) {
    const TempFolder dir;
    const fs::path file = dir / "Tovrin.ini";
    testing::writeFile(file, "[a]\nk=1\n");
    // Here the folder is open, so the writer goes through a temporary file, which must be gone
    // after the EFBIG failure.
    const WriteResult result =
        writeInChild({false, 1024}, [&] { return lockAndReplace(file, std::string(4000, 'x')); });
    EXPECT_EQ(result.error, EFBIG);
    EXPECT_EQ(testing::readFile(file), "[a]\nk=1\n");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"Tovrin.ini"});
}

pid_t deadProcessId() {
    // The child exits at once and is reaped, so the returned id belongs to a process that has
    // ended.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// What a writer killed between its temporary file and the rename leaves
// behind goes; what may still be someone's, or is no temporary of this file,
// stays.
TEST(FileWriter, RemovesOnlyTheTemporariesOfDeadWriters) {
    const TempFolder dir;
    const fs::path file = dir / "Tovrin.ini";
    testing::writeFile(file, "old");
    const std::string dead = std::to_string(deadProcessId());
    const std::string self = std::to_string(::getpid());
    // Only the regular file named with the dead writer's id and the number 0 is expected to go;
    // every name here differs in owner, liveness, form or file.
    const std::set<std::string> kept = {
        "Tovrin.ini",
        ".Tovrin.ini.tmp-" + self + "-7",       // ours, maybe still being written
        ".Tovrin.ini.tmp-1-0",                  // a process that is alive
        ".Tovrin.ini.tmp-" + dead + "-x",       // not a name we make
        ".Tovrin.ini.tmp-" + dead + "-",        //
        ".Tovrin.ini.tmp-" + dead,              //
        ".Other.ini.tmp-" + dead + "-0",        // another file's
        "Tovrin.ini.tmp-" + dead + "-0",        // not hidden: not ours
        ".Tovrin.ini.tmp-" + dead + "-1.save",  //
    };
    for (const auto& name : kept) {
        if (name != "Tovrin.ini") testing::writeFile(dir / name, "x");
    }
    fs::create_directory(dir / (".Tovrin.ini.tmp-" + dead + "-2"));
    // This one fits every rule, so the write must remove it.
    testing::writeFile(dir / (".Tovrin.ini.tmp-" + dead + "-0"), "half a catalogue");

    ASSERT_TRUE(lockAndReplace(file, "new").ok());

    std::set<std::string> expected = kept;
    expected.insert(".Tovrin.ini.tmp-" + dead + "-2");  // a folder is never removed
    EXPECT_EQ(namesIn(dir.path()), expected);
    EXPECT_EQ(testing::readFile(file), "new");
}

bool lockedByAnother(const fs::path& folder, int operation) {
    const pid_t child = ::fork();
    if (child == 0) {
        // A separate process opens the folder and tries the lock without blocking; exit 0 only
        // when the try is refused with EWOULDBLOCK.
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        ::_exit(fd >= 0 && ::flock(fd, operation | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An open failure or any other error counts as not locked.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileWriter, FolderLockExcludesOtherWritersAndLetsReadersShare) {
    const TempFolder dir;
    {
        // The default mode is exclusive, so even a shared lock from another process is refused.
        const fileio::FolderLock lock(dir.path());
        ASSERT_TRUE(lock.ok());
        EXPECT_TRUE(lockedByAnother(dir.path(), LOCK_SH));
    }
    {
        const fileio::FolderLock lock(dir.path(), fileio::FolderLock::Mode::Shared);
        EXPECT_FALSE(lockedByAnother(dir.path(), LOCK_SH));
        EXPECT_TRUE(lockedByAnother(dir.path(), LOCK_EX));
    }
    // Both locks ended with their scopes, so an exclusive lock is free again.
    EXPECT_FALSE(lockedByAnother(dir.path(), LOCK_EX));
    // Locking a folder that does not exist fails with ENOENT instead of creating it.
    const fileio::FolderLock missing(dir / "absent");
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), ENOENT);
}

}  // namespace
}  // namespace tovrin::platform
