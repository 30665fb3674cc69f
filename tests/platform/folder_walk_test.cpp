/*
 * Tests the name-pattern matcher, natural name ordering and the folder walk over a real POSIX file
 * system. The walk helper runs walkMatches with the image patterns, gathers each match as folder
 * plus name, and can hand back the WalkResult. The expected lists fix the order: a folder's files
 * come first in natural order, then its subfolders in natural order, each walked in full before
 * the next. Further cases cover links and loops, names that are not UTF-8, roots that are missing
 * or no folder, unreadable subfolders, and a callback that stops the walk.
 */
#include "platform/files/folder_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_processes.h"

namespace tovrin::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The patterns the setup wizard searches with.
const std::vector<std::string> kImages = splitPatterns("*.bin;*.iso;*.img");

// The callback gets the folder with its trailing separator, and the name; returning true lets the
// walk go on.
std::vector<std::string> walk(const std::string& folder, WalkResult* result = nullptr) {
    std::vector<std::string> found;
    const WalkResult r =
        walkMatches(folder, kImages, [&](const std::string& f, const std::string& n) {
            found.push_back(f + n);
            return true;
        });
    if (result) *result = r;
    return found;
}

using testing::touch;

// The table shows that "*" may match an empty run or one holding dots (".bin", "x.b.bin", ""),
// that "?" matches exactly one character ("disc10.img" fails), and that case is ignored.
TEST(FilePatterns, MatchWithoutRegardToCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"a.bin", "*.bin", true},
        {"GAME.BIN", "*.bin", true},
        {"Game.Iso", "*.iso", true},
        {"a.bin.txt", "*.bin", false},
        {"abin", "*.bin", false},
        {".bin", "*.bin", true},
        {"a.bi", "*.bin", false},
        {"disc1.img", "disc?.img", true},
        {"disc10.img", "disc?.img", false},
        {"x.b.bin", "*.*.bin", true},
        {"anything", "*", true},
        {"", "*", true},
        {"é.BIN", "*.bin", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    // Spaces around each pattern are trimmed and the empty entry between ";;" is dropped.
    EXPECT_EQ(splitPatterns(" *.bin; *.iso ;;*.img"),
              (std::vector<std::string>{"*.bin", "*.iso", "*.img"}));
}

// Case is ignored and digit runs compare by value: 1 < 02 and 2 < 10. The expected order breaks
// ties with the capital first ("A.bin" before "a.bin") and the zero-padded run first ("disc 02"
// before "disc 2").
TEST(FilePatterns, NaturalOrder) {
    std::vector<std::string> names{"Disc 10.bin", "disc 2.bin", "Disc 1.bin", "b.bin",
                                   "A.bin",       "a.bin",      "disc 02.bin"};
    std::sort(names.begin(), names.end(), naturalLess);
    EXPECT_EQ(names, (std::vector<std::string>{"A.bin", "a.bin", "b.bin", "Disc 1.bin",
                                               "disc 02.bin", "disc 2.bin", "Disc 10.bin"}));
}

// Root files come first ("A.BIN", "b.iso", "z.img"), then subfolders in caseless natural order, so
// "ape" comes before "Final Fantasy". "ape/x.IMG" comes before "ape/deep/er/y.bin" because a
// folder's files precede its subfolders. "notes.txt", "game.cue" and the empty folder give
// nothing.
TEST(FileWalk, FilesByNameThenSubfoldersNestedAndMixedCase) {
    TempFolder dir;
    for (const char* f :
         {"b.iso", "A.BIN", "notes.txt", "z.img", "game.cue", "Final Fantasy/disc 10.bin",
          "Final Fantasy/disc 9.bin", "ape/x.IMG", "ape/deep/er/y.bin", "empty/.keep"})
        touch(dir / f);
    fs::create_directory(dir / "folder.bin");  // a folder named like an image is no image
    WalkResult result;
    const std::string root = dir.path().string();
    EXPECT_EQ(walk(root, &result),
              (std::vector<std::string>{root + "/A.BIN", root + "/b.iso", root + "/z.img",
                                        root + "/ape/x.IMG", root + "/ape/deep/er/y.bin",
                                        root + "/Final Fantasy/disc 9.bin",
                                        root + "/Final Fantasy/disc 10.bin"}));
    EXPECT_EQ(result, WalkResult::Completed);
    // A folder given with its trailing slash gives the same paths.
    EXPECT_EQ(walk(root + "/"), walk(root));
}

// Names copied from an old Windows disc may be Latin-1: not UTF-8, yet files all the same.
TEST(FileWalk, FindsNamesThatAreNotUtf8) {
    TempFolder dir;
    touch(dir / "Caf\xE9/jeu\xE9.bin");
    touch(dir / "Caf\xE9/\xFF.iso");
    const std::string root = dir.path().string();
    EXPECT_EQ(walk(root), (std::vector<std::string>{root + "/Caf\xE9/jeu\xE9.bin",
                                                    root + "/Caf\xE9/\xFF.iso"}));
}

// The loop link back to "games" adds nothing, so "a.bin" appears once. The linked folder is walked
// under the link's own path. The file link "c.bin" is listed among the files, and the dangling
// "broken.bin" is passed over without failing the walk.
TEST(FileWalk, FollowsLinksButNeverLoops) {
    TempFolder dir;
    touch(dir / "games/a.bin");
    touch(dir / "elsewhere/b.img");
    fs::create_directory_symlink(dir / "games", dir / "games/loop");
    fs::create_directory_symlink(dir / "elsewhere", dir / "games/linked");
    fs::create_symlink(dir / "elsewhere/b.img", dir / "games/c.bin");
    fs::create_symlink(dir / "nowhere.bin", dir / "games/broken.bin");
    WalkResult result;
    const std::string root = (dir / "games").string();
    EXPECT_EQ(walk(root, &result),
              (std::vector<std::string>{root + "/a.bin", root + "/c.bin", root + "/linked/b.img"}));
    EXPECT_EQ(result, WalkResult::Completed);
}

// An absent path, a plain file, a relative name that does not exist and the empty string each give
// no match and FolderMissing.
TEST(FileWalk, MissingFolderOrNoFolder) {
    TempFolder dir;
    touch(dir / "file.bin");
    for (const std::string& folder : {(dir / "absent").string(), (dir / "file.bin").string(),
                                      std::string("---"), std::string()}) {
        WalkResult result;
        EXPECT_TRUE(walk(folder, &result).empty()) << folder;
        EXPECT_EQ(result, WalkResult::FolderMissing) << folder;
    }
}

// The unreadable "locked" folder is skipped while its siblings are still walked. Only the matches
// are checked here, not the WalkResult.
TEST(FileWalk, PassesOverAFolderItCannotRead) {
    TempFolder dir;
    touch(dir / "a.bin");
    touch(dir / "locked/secret.bin");
    touch(dir / "open/b.bin");
    // The root is opened to everyone so that, in the root branch, the child running without
    // privileges can still walk it.
    fs::permissions(dir.path(), fs::perms(0755));
    fs::permissions(dir / "locked", fs::perms::none);
    const std::string root = dir.path().string();
    const std::vector<std::string> expected{root + "/a.bin", root + "/open/b.bin"};
    if (geteuid() != 0) {
        EXPECT_EQ(walk(root), expected);
    } else {
        // Permissions do not stop root: the walk runs as nobody in a child.
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(out[0]);
            // The group goes first, because after setuid the process may no longer change it. If
            // either step fails, exit code 3 makes the parent's assertion fail instead of
            // reporting a walk made as root.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
            std::string text;
            for (const auto& p : walk(root)) text += p + "\n";
            const bool written = ::write(out[1], text.data(), text.size()) == ssize_t(text.size());
            // _exit ends the forked copy without running exit handlers or gtest teardown inherited
            // from the parent.
            _exit(written ? 0 : 4);
        }
        // The parent closes its write end; otherwise the read loop below would never see end of
        // file after the child exits.
        close(out[1]);
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        // Exit status 0 means privileges were dropped and all the output was written; 3 and 4 name
        // the two failures.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(text, expected[0] + "\n" + expected[1] + "\n");
    }
    // With no permissions, the entries inside "locked" could not be removed, so its mode is
    // restored.
    fs::permissions(dir / "locked", fs::perms(0755));
}

// With 20 matches available, the callback returns true for calls 1 to 4 and false on call 5 (5 <
// 5). The walk must stop right there: exactly 5 calls and the result Stopped.
TEST(FileWalk, StopsWhenAskedTo) {
    TempFolder dir;
    for (int i = 0; i < 20; ++i) touch(dir / ("sub" + std::to_string(i)) / "a.bin");
    int calls = 0;
    EXPECT_EQ(walkMatches(dir.path().string(), kImages,
                          [&](const std::string&, const std::string&) { return ++calls < 5; }),
              WalkResult::Stopped);
    EXPECT_EQ(calls, 5);
}

}  // namespace
}  // namespace tovrin::platform
