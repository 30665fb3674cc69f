/*
 * Checks that ReadIni gives, for hand-made catalogue bytes, the value the Windows profile
 * functions would, and that IniDocument's lookups do not depend on the order of reads. A table of
 * cases feeds a parameterized test: each case's bytes go into a fresh temporary Tovrin.ini, then
 * ReadIni is asked for one section and key with a default. Other tests parse text straight into an
 * IniDocument and compare its serialized form after a key is added, or call ReadIni where no file,
 * or a folder, stands at the path.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "catalogue/ini_document.h"
#include "catalogue/module1.h"
#include "platform/files/utf8_path.h"
#include "tests/support/temp_files.h"

namespace tovrin {
namespace {

// content is the file's raw bytes, held in a std::string so that UTF-16 cases can carry zero
// bytes; expected is what ReadIni must return, the default included when nothing matches.
struct ReadCase {
    const char* name;
    std::string content;
    const char* section;
    const char* key;
    const char* defaultValue;
    std::string expected;
};

// Test names say which case it is; the bytes of the struct say nothing.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

// Where a byte escape is followed by letters, the literal is split, as in "Trouv\xE9" "es":
// written as one literal, the hex escape would also swallow "e", a hex digit. Utf16CutShort
// appends one zero byte, so the file has an odd length.
const ReadCase kReadCases[] = {
    {"EmptyValueIsNotTheDefault", "[isos]\ndir=\n", "isos", "dir", "---", ""},
    {"HeaderWithTrailingBlank", "[exe] \nexe=/opt/epsxe\n", "exe", "exe", "", "/opt/epsxe"},
    {"TextAfterBracketIgnored", "[exe] old one\nexe=a\n", "exe", "exe", "", "a"},
    {"BlanksAroundHeaderName", "  [ exe\t]\nexe=a\n", "exe", "exe", "", "a"},
    {"HeaderWithoutClosingBracket", "[exe \nexe=a\n", "exe", "exe", "", "a"},
    {"KeyAndValueTrimmed", "[s]\n \tkey \t= v a l \t\n", "s", "key", "", "v a l"},
    {"NamesIgnoreLetterCase", "[NOMBRE_de_Jeux]\nNBR=3\n", "nombre_de_jeux", "nbr", "", "3"},
    {"DoubleQuotesDropped", "[s]\nk= \" a \" \n", "s", "k", "", " a "},
    {"SingleQuotesDropped", "[s]\nk='a'\n", "s", "k", "", "a"},
    {"UnmatchedQuotesKept", "[s]\nk=\"a'\n", "s", "k", "", "\"a'"},
    {"LoneQuoteKept", "[s]\nk=\"\n", "s", "k", "", "\""},
    {"EqualsInsideValue", "[s]\nk=a=b\n", "s", "k", "", "a=b"},
    {"SemicolonInsideValue", "[s]\nk=a ; b\n", "s", "k", "", "a ; b"},
    {"CommentLine", "[s]\n ;k=a\n", "s", "k", "d", "d"},
    {"HashIsNotAComment", "[s]\n#k=a\n", "s", "#k", "", "a"},
    {"FirstDuplicateKeyCounts", "[s]\nk=1\nK=2\n", "s", "k", "", "1"},
    {"FirstDuplicateSectionCounts", "[s]\nk=1\n[S]\nk=2\nj=3\n", "s", "k", "", "1"},
    {"KeyOnlyInLaterDuplicateSection", "[s]\nk=1\n[S]\nj=3\n", "s", "j", "d", "d"},
    {"KeyBeforeAnySection", "k=a\n[s]\n", "s", "k", "d", "d"},
    {"KeyOfAnotherSection", "[a]\nk=1\n[b]\n", "b", "k", "d", "d"},
    {"LineWithoutEqualsIgnored", "[s]\njunk\nk=a\n", "s", "k", "", "a"},
    {"CrLfLines", "[s]\r\nk=a\r\n", "s", "k", "", "a"},
    {"ByteOrderMarkAndCrLf", "\xEF\xBB\xBF[s]\r\nk=a\r\n", "s", "k", "", "a"},
    {"NoFinalLineBreak", "[s]\nk=a", "s", "k", "", "a"},
    {"LoneCrLines", "[s]\rj=1\rk=a\r", "s", "k", "", "a"},
    {"LoneCrThenCrLf", "[s]\r\r\nk=a\r\n", "s", "k", "", "a"},
    {"LoneCrEndsAHeader", "[a]\rk=1\r[s]\rk=a", "s", "k", "", "a"},
    {"Utf16WithMark", testing::utf16Le(u"[s]\r\nk=Trouv\u00e9es\r\n"), "s", "k", "", "Trouvées"},
    {"Utf16NamesIgnoreLetterCase", testing::utf16Le(u"[NOM]\r\nNom1=Spyro\r\n"), "nom", "nom1", "",
     "Spyro"},
    {"Utf16BeyondTheBasicPlane", testing::utf16Le(u"[s]\r\nk=\U0001F3AE\r\n"), "s", "k", "",
     "\U0001F3AE"},
    {"Utf16WithoutFinalBreak", testing::utf16Le(u"[s]\nk=a"), "s", "k", "", "a"},
    {"Utf16CutShort", testing::utf16Le(u"[s]\r\nk=a\r\n") + '\x00', "s", "k", "", "a"},
    {"Windows1252Value",
     "[s]\nk=Trouv\xE9"
     "es\n",
     "s", "k", "", "Trouvées"},
    {"Windows1252Names",
     "[Trouv\xE9"
     "es]\nn\xE9=a\n",
     "Trouvées", "né", "", "a"},
    {"Windows1252EuroSign", "[s]\nk=10\x80\n", "s", "k", "", "10€"},
    {"Utf8ValueKept", "[s]\nk=Trouvées\n", "s", "k", "", "Trouvées"},
    {"MissingSection", "[a]\nk=1\n", "b", "k", "---", "---"},
    {"EmptyFile", "", "s", "k", "---", "---"},
    {"LongValueReadWhole", "[s]\nk=" + std::string(5000, 'x') + "\n", "s", "k", "",
     std::string(5000, 'x')},
};

// Carries no state; each entry of kReadCases becomes one test.
class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, GivesTheValueAsTheProfileFunctionsWould) {
    const ReadCase& c = GetParam();
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    testing::writeFile(file, c.content);
    // The default only replaces a missing section or key. EmptyValueIsNotTheDefault asks with
    // "---" and expects "", because "dir=" is present.
    EXPECT_EQ(ReadIni(c.section, c.key, file, c.defaultValue), c.expected);
}

// Each test is named after its case, so these names must stay unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, IniRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A section's keys are indexed only as far as the lookups need; whatever order the reads
// come in, each name reads from its first line, and a new key still goes after the last.
TEST(IniDocumentLookups, ReadOrderChangesNothing) {
    // Names differ only in letter case: a and A, B and b. The first line wins, so a reads 1, b
    // reads 2 (B=2 comes before b=4), and c reads 3.
    const std::string text = "[s]\na=1\nB=2\nc=3\nb=4\nA=5\n; note\n\n[t]\nx=1\n";
    std::string reference;
    {
        auto document = ini::IniDocument::parse(text);
        ASSERT_TRUE(document.setValue("s", "d", "6"));
        reference = document.serialize();
    }
    // The new key d follows A=5, the last key line of [s], and goes before the comment and the
    // blank line.
    ASSERT_EQ(reference, "[s]\na=1\nB=2\nc=3\nb=4\nA=5\nd=6\n; note\n\n[t]\nx=1\n");
    const std::vector<std::vector<std::string>> orders = {
        {"a", "b", "c"}, {"c", "A", "b"}, {"b"}, {"z", "a"}, {"A", "z", "B", "c"}};
    for (const auto& order : orders) {
        auto document = ini::IniDocument::parse(text);
        for (const std::string& key : order) {
            // OR-ing 0x20 lowers an ASCII capital, so "A" and "a" expect the same value. "z"
            // expects no value at all.
            const char first = static_cast<char>(key[0] | 0x20);
            const std::optional<std::string> expected =
                first == 'a' ? "1" : first == 'b' ? "2" : first == 'c' ? "3" : std::optional<std::string>();
            EXPECT_EQ(document.value("s", key), expected) << key;
        }
        ASSERT_TRUE(document.setValue("s", "d", "6"));
        // Whichever keys the lookups indexed first, the added key must land where it did in the
        // reference.
        EXPECT_EQ(document.serialize(), reference);
        // The section and key are matched here ignoring letter case and the blanks around the key.
        EXPECT_EQ(document.value("S", " d "), "6");
        EXPECT_EQ(document.value("t", "x"), "1");
    }
}

TEST(IniReadWithoutFile, GivesTheDefault) {
    // Only a missing file gives the default here; the folder path is checked just below.
    const testing::TempFolder folder;
    EXPECT_EQ(ReadIni("isos", "dir", folder.file("Tovrin.ini"), "---"), "---");
    EXPECT_EQ(ReadIni("config", "config", folder.file("Tovrin.ini"), ""), "");
    // A folder where the file should be reads like no file at all.
    EXPECT_EQ(ReadIni("isos", "dir", platform::utf8Of(folder.path()), "---"), "---");
}

}  // namespace
}  // namespace tovrin
