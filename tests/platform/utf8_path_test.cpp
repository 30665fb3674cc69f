#include "platform/files/utf8_path.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files/file_io.h"
#include "tests/support/child_processes.h"

namespace tovrin::platform {
namespace {

// Names as the program holds them, and the bytes a Linux file name must keep: accents
// and other scripts, and names that are not UTF-8 at all (a disc copied from an old
// Windows in Latin-1, a lone continuation byte, a truncated sequence).
TEST(Utf8Path, RoundTripsEveryNameAsItsBytes) {
    const std::string names[] = {
        "",
        "Tovrin.ini",
        "/home/joueur/jeux/Café/Final Fantasy VII (Disc 1).bin",
        "captures/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.jpg",
        "caf\xE9.bin",
        "\x80\xFF\xFE",
        "jeu\xC3",
    };
    for (const std::string& name : names) {
        const std::filesystem::path path = pathFromUtf8(name);
        EXPECT_EQ(path.native(), name);
        EXPECT_EQ(utf8Of(path), name);
    }
}

TEST(Utf8Path, PartsOfAnAccentedPathStayUtf8) {
    const std::filesystem::path path = pathFromUtf8("/jeux/Électre/Café.bin");
    EXPECT_EQ(utf8Of(path.parent_path()), "/jeux/Électre");
    EXPECT_EQ(utf8Of(path.filename()), "Café.bin");
    EXPECT_EQ(utf8Of(path.stem()), "Café");
    EXPECT_EQ(utf8Of(pathFromUtf8("/jeux") / pathFromUtf8("Électre")), "/jeux/Électre");
}

TEST(Utf8Path, FileWithAnInvalidByteIsWrittenAndReadBack) {
    const testing::TempFolder dir;
    const std::string file = utf8Of(dir.path()) + "/caf\xE9\xFF.reg";
    std::string error;
    ASSERT_TRUE(fileio::writeFileAtomically(pathFromUtf8(file), "contenu", &error)) << error;
    EXPECT_EQ(testing::readFile(dir.path() / "caf\xE9\xFF.reg"), "contenu");
    EXPECT_EQ(fileio::readWholeFile(pathFromUtf8(file), &error), "contenu");
}

}  // namespace
}  // namespace tovrin::platform
