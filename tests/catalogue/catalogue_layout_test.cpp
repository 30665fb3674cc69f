/*
 * Checks the catalogue layout helpers: toInt16, which turns catalogue text into a 16-bit number or
 * nothing, and the functions that build per-game key names, profile file names and the catalogue's
 * path.
 */
#include "catalogue/catalogue_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tovrin::layout {
namespace {

struct ConversionCase {
    const char* text;
    std::optional<std::int16_t> expected;
};

// toInt16 trims blanks and tabs, and accepts a sign and leading zeros. It rounds halves to even,
// so 2.5 gives 2, 3.5 gives 4 and 0.5 gives 0. The range is checked after rounding: 32767.5 rounds
// to 32768 and fails, while -32768.5 rounds to -32768 and passes. Commas, exponents and inner
// blanks are refused.
const ConversionCase kConversions[] = {
    {"0", 0},
    {"1", 1},
    {" 2 ", 2},
    {"\t-3\t", -3},
    {"+4", 4},
    {"007", 7},
    {"32767", 32767},
    {"-32768", -32768},
    {"32768", std::nullopt},
    {"-32769", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"2.5", 2},
    {"3.5", 4},
    {"-2.5", -2},
    {"0.5", 0},
    {"2.500001", 3},
    {"2.49", 2},
    {".5", 0},
    {"1.", 1},
    {"32767.4", 32767},
    {"32767.5", std::nullopt},
    {"-32768.5", -32768},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"abc", std::nullopt},
    {"1a", std::nullopt},
    {"1 2", std::nullopt},
    {"- 1", std::nullopt},
    {".", std::nullopt},
    {"-", std::nullopt},
    {"1,5", std::nullopt},
    {"1e3", std::nullopt},
};

TEST(CatalogueLayout, ToInt16ConvertsLikeCInt) {
    for (const ConversionCase& c : kConversions) {
        EXPECT_EQ(toInt16(c.text), c.expected) << "text: \"" << c.text << "\"";
    }
}

TEST(CatalogueLayout, PerGameNamesAndPaths) {
    EXPECT_EQ(jeuxKey(12), "jeux12");
    EXPECT_EQ(nomKey(1), "nom1");
    EXPECT_EQ(imageKey(32767), "image32767");
    EXPECT_EQ(pluginKey(3), "pluginjeux3");
    EXPECT_EQ(profileKey(3), "configjeux3");
    // Each key is a fixed prefix followed by the game number in decimal, and the profile file
    // appends ".reg". The catalogue path is the folder, the platform separator, then the name with
    // ".ini".
    EXPECT_EQ(profileFileName(3), "jeux3.reg");
#ifdef _WIN32
    EXPECT_EQ(catalogueFile("C:\\Jeux\\Tovrin", "Tovrin"), "C:\\Jeux\\Tovrin\\Tovrin.ini");
#else
    EXPECT_EQ(catalogueFile("/opt/tovrin", "Tovrin"), "/opt/tovrin/Tovrin.ini");
#endif
}

}  // namespace
}  // namespace tovrin::layout
