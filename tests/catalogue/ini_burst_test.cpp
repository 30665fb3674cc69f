/*
 * Checks IniWriteBurst, a scope within which WriteIni and RemoveIniSection changes are held back
 * and then stored per file. While a burst lives, ReadIni already sees the pending changes but the
 * file on disk is untouched. commit() stores them, keeping whatever another program wrote
 * meanwhile, and reports false when a file cannot be stored. Leaving the scope commits as well.
 * Only the outermost of nested bursts stores, and discard() drops the pending changes of its own
 * burst alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "catalogue/catalogue_layout.h"
#include "catalogue/module1.h"
#include "tests/support/temp_files.h"

namespace tovrin {
namespace {

class IniBurst : public ::testing::Test {
protected:
    testing::TempFolder folder;
    // folder must stay declared before file: members are initialised in declaration order, and
    // file's initialiser calls folder.file. The catalogue itself does not exist until a test
    // writes it.
    std::string file = folder.file("Tovrin.ini");
};

TEST_F(IniBurst, ReadsSeeWritesThatCommitStoresOnce) {
    testing::writeFile(file, "[config]\nconfig=1\n");
    IniWriteBurst burst;
    ASSERT_TRUE(WriteIni("jeux", "jeux1", "/isos/a.bin", file));
    ASSERT_TRUE(WriteIni("config", "config", "0", file));
    EXPECT_EQ(ReadIni("jeux", "jeux1", file, ""), "/isos/a.bin");
    EXPECT_EQ(ReadIni("config", "config", file, ""), "0");
    // Until commit, the disk still holds the original text even though the reads above see the new
    // values.
    EXPECT_EQ(testing::readFile(file), "[config]\nconfig=1\n");

    EXPECT_TRUE(burst.commit());
    // An existing key is changed in place and a new section is appended. A second commit with
    // nothing pending still reports success.
    EXPECT_EQ(testing::readFile(file), "[config]\nconfig=0\n[jeux]\njeux1=/isos/a.bin\n");
    EXPECT_TRUE(burst.commit());
}

TEST_F(IniBurst, EndOfScopeCommits) {
    {
        IniWriteBurst burst;
        WriteIni("nom", "nom1", "Spyro", file);
    }
    // A file created by the burst gets the platform's line ends, while existing files keep their
    // own, as the LF results above show.
    EXPECT_EQ(testing::readFile(file), testing::systemLineEnds("[nom]\nnom1=Spyro\n"));
}

TEST_F(IniBurst, OnlyTheOutermostBurstStores) {
    IniWriteBurst outer;
    {
        IniWriteBurst inner;
        WriteIni("nom", "nom1", "Spyro", file);
        // The inner commit reports success yet stores nothing, as the next check shows; storing
        // waits for outer.
        EXPECT_TRUE(inner.commit());
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(ReadIni("nom", "nom1", file, ""), "Spyro");
    EXPECT_TRUE(outer.commit());
    EXPECT_EQ(testing::readFile(file), testing::systemLineEnds("[nom]\nnom1=Spyro\n"));
}

TEST_F(IniBurst, ChangeByAnotherProgramDuringTheBurstIsKept) {
    testing::writeFile(file, "[jeux]\njeux1=/isos/a.bin\n");
    IniWriteBurst burst;
    WriteIni("jeux", "jeux2", "/isos/b.bin", file);
    // replaceFile plays another program changing the file mid-burst. Later reads see both that
    // change and the pending write.
    testing::replaceFile(file, "[jeux]\njeux1=/isos/a.bin\n[exe]\nexe=/opt/epsxe\n");
    EXPECT_EQ(ReadIni("exe", "exe", file, ""), "/opt/epsxe");
    EXPECT_EQ(ReadIni("jeux", "jeux2", file, ""), "/isos/b.bin");
    WriteIni("nombre_de_jeux", "nbr", "2", file);

    EXPECT_TRUE(burst.commit());
    EXPECT_EQ(testing::readFile(file),
              "[jeux]\njeux1=/isos/a.bin\njeux2=/isos/b.bin\n[exe]\nexe=/opt/epsxe\n"
              "[nombre_de_jeux]\nnbr=2\n");
}

TEST_F(IniBurst, ChangeByAnotherProgramJustBeforeCommitIsKept) {
    testing::writeFile(file, "[config]\nconfig=1\n");
    IniWriteBurst burst;
    WriteIni("nom", "nom1", "Spyro", file);
    testing::replaceFile(file, "[config]\nconfig=1\n[isos]\ndir=/isos\n");
    EXPECT_TRUE(burst.commit());
    EXPECT_EQ(testing::readFile(file),
              "[config]\nconfig=1\n[isos]\ndir=/isos\n[nom]\nnom1=Spyro\n");
}

TEST_F(IniBurst, FailedCommitIsReportedAndNothingPretendsToBeStored) {
    const std::string unreachable = folder.file("absent/Tovrin.ini");
    IniWriteBurst burst;
    WriteIni("nom", "nom1", "Spyro", unreachable);
    WriteIni("nom", "nom1", "Spyro", file);
    EXPECT_FALSE(burst.commit());
    // After a failed commit, reads of the unreachable file must not show the value as if it had
    // been stored.
    EXPECT_EQ(ReadIni("nom", "nom1", unreachable, "---"), "---");
    // The other file of the burst is stored all the same.
    EXPECT_EQ(ReadIni("nom", "nom1", file, "---"), "Spyro");
    EXPECT_EQ(testing::readFile(file), testing::systemLineEnds("[nom]\nnom1=Spyro\n"));
}

TEST_F(IniBurst, DiscardLeavesTheFileAndWhatReadsSeeAsBefore) {
    const std::string before = "[nombre_de_jeux]\r\nnbr=1\r\n[nom]\r\nnom1=Spyro\r\n";
    const std::string other = folder.file("other.ini");
    testing::writeFile(file, before);
    {
        IniWriteBurst burst;
        ASSERT_TRUE(WriteIni("nombre_de_jeux", "nbr", "2", file));
        ASSERT_TRUE(WriteIni("nom", "nom2", "Crash", file));
        ASSERT_TRUE(RemoveIniSection("nom", file));
        ASSERT_TRUE(WriteIni("nom", "nom1", "x", other));
        // A value with a line break is refused with false, and the burst carries on holding its
        // earlier changes.
        EXPECT_FALSE(WriteIni("image", "image2", "/a\nb.jpg", file));
        burst.discard();
        // After discard there is nothing left to store, and commit reports false.
        EXPECT_FALSE(burst.commit());
    }
    EXPECT_EQ(testing::readFile(file), before);
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_EQ(ReadIni("nombre_de_jeux", "nbr", file, ""), "1");
    EXPECT_EQ(ReadIni("nom", "nom2", file, "---"), "---");
    EXPECT_EQ(ReadIni("nom", "nom1", other, "---"), "---");
    // Later writes are stored as usual.
    EXPECT_TRUE(WriteIni("nom", "nom2", "Crash", file));
    // The appended line takes the file's existing CRLF ends.
    EXPECT_EQ(testing::readFile(file), before + "nom2=Crash\r\n");
}

TEST_F(IniBurst, DiscardOfAnInnerBurstKeepsTheOuterOnesWrites) {
    testing::writeFile(file, "[nom]\nnom1=Spyro\n");
    IniWriteBurst outer;
    WriteIni("nom", "nom2", "Crash", file);
    {
        IniWriteBurst inner;
        WriteIni("nom", "nom3", "Medievil", file);
        WriteIni("nom", "nom2", "changed", file);
        inner.discard();
    }
    EXPECT_EQ(ReadIni("nom", "nom2", file, ""), "Crash");
    EXPECT_EQ(ReadIni("nom", "nom3", file, "---"), "---");
    EXPECT_TRUE(outer.commit());
    EXPECT_EQ(testing::readFile(file), "[nom]\nnom1=Spyro\nnom2=Crash\n");
}

// A detection: the sections are emptied, then three keys per image found.
void detect(const std::string& file, int images) {
    for (const char* section : {"jeux", "nom", "nombre_de_jeux", "image"}) {
        RemoveIniSection(section, file);
    }
    WriteIni(layout::kSectionConfig, layout::kKeyConfig, "0", file);
    for (int k = 1; k <= images; ++k) {
        WriteIni(layout::kSectionJeux, layout::jeuxKey(k), "/isos/" + std::to_string(k) + ".bin",
                 file);
        WriteIni(layout::kSectionCount, layout::kKeyNbr, std::to_string(k), file);
        WriteIni(layout::kSectionCount, layout::kKeySys, "1", file);
    }
}

TEST_F(IniBurst, GivesTheSameFileAsSingleWrites) {
    const std::string before =
        "[config]\r\nconfig=1\r\n[jeux]\r\njeux1=/old.bin\r\n[config_jeux]\r\npluginjeux1=x\r\n"
        "[nom]\r\nnom1=Old\r\n[nombre_de_jeux]\r\nnbr=1\r\nsys=2\r\n";
    const std::string single = folder.file("single.ini");
    testing::writeFile(single, before);
    testing::writeFile(file, before);

    // One run without a burst and one inside a burst, on identical starting files, must give the
    // same bytes. [config_jeux], which detect never removes, survives in both.
    detect(single, 5);
    {
        IniWriteBurst burst;
        detect(file, 5);
        EXPECT_TRUE(burst.commit());
    }
    EXPECT_EQ(testing::readFile(file), testing::readFile(single));
    EXPECT_EQ(ReadIni("nombre_de_jeux", "nbr", file, ""), "5");
    EXPECT_EQ(ReadIni("nom", "nom1", file, "---"), "---");
    EXPECT_EQ(ReadIni("config_jeux", "pluginjeux1", file, ""), "x");
}

}  // namespace
}  // namespace tovrin
