// The image search over the real file system of Windows: nested folders in mixed case,
// patterns without regard to case, the same order as on Linux, and a link back up the
// tree entered once.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/folder_walk.h"
#include "tests/support/temp_files.h"

namespace tovrin::platform {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> found(const std::string& folder, const std::string& patterns) {
    std::vector<std::string> matches;
    walkMatches(folder, splitPatterns(patterns),
                [&](const std::string& where, const std::string& name) {
                    matches.push_back(where + name);
                    return true;
                });
    return matches;
}

TEST(FolderWalk, NestedMixedCaseFoldersInReadingOrder) {
    const testing::TempFolder dir;
    const std::string root = utf8Of(dir.path());
    for (const char* folder : {"Jeux", "Jeux/RPG", "Jeux/rpg 2", "Jeux/Élan", "autres"}) {
        fs::create_directories(dir / folder);
    }
    for (const char* file :
         {"Jeux/Disc 10.BIN", "Jeux/disc 2.bin", "Jeux/notes.txt", "Jeux/RPG/FF7.Iso",
          "Jeux/rpg 2/ff8.IMG", "Jeux/Élan/Été.bin", "autres/a.bin.txt", "racine.img"}) {
        testing::writeFile(dir / file, "x");
    }
    EXPECT_EQ(found(root, "*.bin;*.iso;*.img"),
              (std::vector<std::string>{root + "\\racine.img", root + "\\Jeux\\disc 2.bin",
                                        root + "\\Jeux\\Disc 10.BIN", root + "\\Jeux\\RPG\\FF7.Iso",
                                        root + "\\Jeux\\rpg 2\\ff8.IMG",
                                        root + "\\Jeux\\Élan\\Été.bin"}));
}

// FindFirstFile would also match a long name through its short one ("GAME~1.BIN" for
// "game.binaire"): the patterns are held against the long names only.
TEST(FolderWalk, PatternsMatchTheLongNamesOnly) {
    const testing::TempFolder dir;
    testing::writeFile(dir / "jeu.binaire", "x");
    testing::writeFile(dir / "jeu.bin", "x");
    EXPECT_EQ(found(utf8Of(dir.path()), "*.bin"),
              std::vector<std::string>{utf8Of(dir.path()) + "\\jeu.bin"});
}

TEST(FolderWalk, ALinkBackUpTheTreeIsEnteredOnce) {
    const testing::TempFolder dir;
    fs::create_directories(dir / "Jeux/Sous");
    testing::writeFile(dir / "Jeux/Sous/a.bin", "x");
    if (!CreateSymbolicLinkW((dir / "Jeux/Sous/retour").c_str(), (dir / "Jeux").c_str(),
                             SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2 /* unprivileged */)) {
        GTEST_SKIP() << "this system makes no folder links for this user";
    }
    const std::string root = utf8Of(dir.path());
    EXPECT_EQ(found(root, "*.bin"), std::vector<std::string>{root + "\\Jeux\\Sous\\a.bin"});
}

TEST(FolderWalk, MissingFolderIsSaid) {
    const testing::TempFolder dir;
    EXPECT_EQ(walkMatches(utf8Of(dir.path()) + "\\absent", {"*.bin"},
                          [](const std::string&, const std::string&) { return true; }),
              WalkResult::FolderMissing);
}

}  // namespace
}  // namespace tovrin::platform
