/*
 * Checks gameNames, which reads the count nbr from [nombre_de_jeux] and returns nom1 to nomN from
 * [nom] in number order. It returns nothing when the count gives no number or the file is missing.
 * Each table case is written to a fresh temp file and runs as its own parameterised test. A
 * thousand-game file also checks gameCount and gameName.
 */
#include "catalogue/game_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/temp_files.h"

namespace tovrin {
namespace {

using Names = std::vector<std::string>;

struct ListCase {
    const char* name;
    const char* catalogue;
    std::optional<Names> expected;
};

// A missing nomK reads as an empty name, and names past the count are left out. " 1.5 " counts as
// 2 because toInt16 rounds half to even. Zero and negative counts give an empty list rather than
// nothing.
const ListCase kLists[] = {
    {"InOrder", "[nombre_de_jeux]\nnbr=3\n[nom]\nnom2=Tekken\nnom1=Crash\nnom3=Ape Escape\n",
     Names{"Crash", "Tekken", "Ape Escape"}},
    {"MissingNameReadsEmpty", "[nombre_de_jeux]\nnbr=3\n[nom]\nnom1=Crash\nnom3=Ape Escape\n",
     Names{"Crash", "", "Ape Escape"}},
    {"NamesBeyondTheCountAreLeftOut", "[nombre_de_jeux]\nnbr=1\n[nom]\nnom1=Crash\nnom2=Tekken\n",
     Names{"Crash"}},
    {"CountReadAsTheProgramReadsNumbers", "[nombre_de_jeux]\nnbr= 1.5 \n[nom]\nnom1=A\nnom2=B\n",
     Names{"A", "B"}},
    {"ZeroCount", "[nombre_de_jeux]\nnbr=0\n[nom]\nnom1=Crash\n", Names{}},
    {"NegativeCount", "[nombre_de_jeux]\nnbr=-2\n[nom]\nnom1=Crash\n", Names{}},
    {"CountNotANumber", "[nombre_de_jeux]\nnbr=trois\n[nom]\nnom1=Crash\n", std::nullopt},
    {"CountOutOfRange", "[nombre_de_jeux]\nnbr=40000\n", std::nullopt},
    {"NoCount", "[nom]\nnom1=Crash\n", std::nullopt},
};

// Lets gtest print the case name instead of raw bytes when a case fails.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class GameNames : public ::testing::TestWithParam<ListCase> {};

TEST_P(GameNames, ReadsTheCountedNames) {
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    testing::writeFile(file, GetParam().catalogue);
    EXPECT_EQ(gameNames(file), GetParam().expected);
}

// Each test is suffixed with its case name, so the names in kLists must stay unique and valid as
// gtest test names.
INSTANTIATE_TEST_SUITE_P(Catalogues, GameNames, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

// A large list is read a slice at a time; no name is lost or repeated where slices meet,
// and a name given twice reads as its first line says, as any single read does.
TEST(GameNamesFile, LargeListReadsEveryNameInOrder) {
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    constexpr int kGames = 1000;
    std::string text = "[nombre_de_jeux]\nnbr=" + std::to_string(kGames) + "\n[nom]\n";
    Names expected;
    for (int n = 1; n <= kGames; ++n) {
        // Game 257 gets no line and must read empty. Game 512 is given twice, the second time
        // under NOM512, and must read as its first line says.
        expected.push_back(n == 257 ? "" : n == 512 ? "premier" : "Jeu " + std::to_string(n));
        if (n == 257) continue;
        if (n == 512) text += "nom512=premier\nNOM512=second\n";
        else text += "nom" + std::to_string(n) + "=Jeu " + std::to_string(n) + "\n";
    }
    testing::writeFile(file, text);
    EXPECT_EQ(gameNames(file), expected);
    EXPECT_EQ(gameCount(file), kGames);
    EXPECT_EQ(gameName(file, 512), "premier");
    EXPECT_EQ(gameName(file, 257), "");
}

TEST(GameNamesFile, MissingCatalogueGivesNothing) {
    const testing::TempFolder folder;
    EXPECT_EQ(gameNames(folder.file("absent.ini")), std::nullopt);
}

}  // namespace
}  // namespace tovrin
