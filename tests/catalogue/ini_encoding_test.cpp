// A catalogue keeps the one encoding it has. Windows wrote most of them in its ANSI code
// page; Notepad saves UTF-8 (with or without its mark) and "Unicode", UTF-16 with its mark.
// Whatever is written, every other line keeps its bytes and the file stays in one
// encoding; what the encoding cannot hold turns the whole file into UTF-16.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/module1.h"
#include "platform/text/text_encoding.h"
#include "tests/support/temp_files.h"
#ifdef _WIN32
#include "platform/text/wide_text.h"
#endif

namespace tovrin {
namespace {

enum class Encoding { kAnsi, kUtf8, kUtf8WithMark, kUtf16 };

const char* nameOf(Encoding encoding) {
    switch (encoding) {
        case Encoding::kAnsi:
            return "Ansi";
        case Encoding::kUtf8:
            return "Utf8";
        case Encoding::kUtf8WithMark:
            return "Utf8WithMark";
        case Encoding::kUtf16:
            return "Utf16";
    }
    return "?";
}

// Windows-1252 by hand, for the few characters these files hold, so that the bytes
// expected do not come from the code under test.
std::string windows1252(std::string_view utf8) {
    static const std::map<std::u16string, char> kBytes{
        {u"\u00AB", '\xAB'}, {u"\u00BB", '\xBB'}, {u"\u00C9", '\xC9'}, {u"\u00E0", '\xE0'},
        {u"\u00E8", '\xE8'}, {u"\u00E9", '\xE9'}, {u"\u00EA", '\xEA'}, {u"\u0152", '\x8C'}};
    std::string out;
    for (const char16_t unit : text::utf8ToUtf16(utf8)) {
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else {
            out += kBytes.at(std::u16string(1, unit));
        }
    }
    return out;
}

std::string inEncoding(std::string_view utf8, Encoding encoding) {
    switch (encoding) {
        case Encoding::kAnsi:
            return windows1252(utf8);
        case Encoding::kUtf8:
            return std::string(utf8);
        case Encoding::kUtf8WithMark:
            return std::string(text::kUtf8Mark) + std::string(utf8);
        case Encoding::kUtf16:
            return testing::utf16Le(text::utf8ToUtf16(utf8));
    }
    return {};
}

struct Entry {
    std::string section;
    std::string key;
    std::string value;
};

// A catalogue as Windows keeps them: CR LF, accents, guillemets, a comment.
const std::vector<Entry> kCatalogue = {
    {"nom", "nom1", "Crash \u00AB Bandicoot \u00BB"},
    {"nom", "nom2", "\u00C9l\u00E8ve"},
    {"jeux", "jeux1", "J:\\Jeux PS1\\Crash \u00AB Bandicoot \u00BB.bin"},
    {"jeux", "jeux2", "J:\\PS1 \u00C9t\u00E9\\\u00C9l\u00E8ve.bin"},
};

std::string textOf(const std::vector<Entry>& entries) {
    std::string text = "; mes jeux \u00E0 moi\r\n";
    std::string section;
    for (const Entry& entry : entries) {
        if (entry.section != section) {
            section = entry.section;
            text += "[" + section + "]\r\n";
        }
        text += entry.key + "=" + entry.value + "\r\n";
    }
    return text;
}

// After the write: the entry changed, or added at the end of its section.
std::vector<Entry> withValue(std::vector<Entry> entries, const Entry& written) {
    auto last = entries.end();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->section != written.section) continue;
        if (it->key == written.key) {
            it->value = written.value;
            return entries;
        }
        last = it;
    }
    entries.insert(last + 1, written);
    return entries;
}

struct Write {
    const char* name;
    Entry entry;
    bool fitsAnsi;
};

const Write kWrites[] = {
    {"UnchangedValue", kCatalogue[2], true},
    {"NewAnsiValue", {"nom", "nom2", "For\u00EAt \u0152uvre"}, true},
    {"ValueOutsideAnsi",
     {"jeux", "jeux2",
      "J:\\PS1\\\u30D5\u30A1\u30A4\u30CA\u30EB\u30D5\u30A1\u30F3\u30BF\u30B8\u30FC.bin"},
     false},
    {"NewKey", {"nom", "nom3", "\u00C9t\u00E9"}, true},
};

struct EncodingCase {
    Encoding encoding;
    Write write;
};

void PrintTo(const EncodingCase& c, std::ostream* out) {
    *out << nameOf(c.encoding) << '_' << c.write.name;
}

std::vector<EncodingCase> allCases() {
    std::vector<EncodingCase> cases;
    for (const Encoding encoding :
         {Encoding::kAnsi, Encoding::kUtf8, Encoding::kUtf8WithMark, Encoding::kUtf16}) {
        for (const Write& write : kWrites) cases.push_back({encoding, write});
    }
    return cases;
}

#ifdef _WIN32
// What Windows' own profile functions read from the file, in its two kinds.
std::string readWide(const std::string& file, const Entry& entry) {
    wchar_t buffer[1024] = {};
    GetPrivateProfileStringW(text::widen(entry.section).c_str(), text::widen(entry.key).c_str(),
                             L"<none>", buffer, 1024, text::widen(file).c_str());
    return text::narrow(buffer);
}

std::string readAnsi(const std::string& file, const Entry& entry) {
    char buffer[1024] = {};
    GetPrivateProfileStringA(entry.section.c_str(), entry.key.c_str(), "<none>", buffer, 1024,
                             file.c_str());
    return std::string(buffer);
}
#endif

class IniEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(IniEncoding, KeepsOneEncodingAndEveryOtherLine) {
    const EncodingCase& c = GetParam();
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    testing::writeFile(file, inEncoding(textOf(kCatalogue), c.encoding));
    // Read first, as the program does: the write then edits the parsed file.
    ReadIni("nom", "nom1", file, "");

    ASSERT_TRUE(WriteIni(c.write.entry.section, c.write.entry.key, c.write.entry.value, file));

    const std::vector<Entry> after = withValue(kCatalogue, c.write.entry);
    const Encoding stored =
        c.encoding == Encoding::kAnsi && !c.write.fitsAnsi ? Encoding::kUtf16 : c.encoding;
    EXPECT_EQ(testing::readFile(file), inEncoding(textOf(after), stored));
    for (const Entry& entry : after) {
        EXPECT_EQ(ReadIni(entry.section, entry.key, file, "<none>"), entry.value) << entry.key;
    }
#ifdef _WIN32
    if (stored == Encoding::kAnsi || stored == Encoding::kUtf16) {
        for (const Entry& entry : after) {
            EXPECT_EQ(readWide(file, entry), entry.value) << entry.key;
            const std::optional<std::string> ansi =
                entry.value == c.write.entry.value && !c.write.fitsAnsi
                    ? std::nullopt
                    : std::optional(windows1252(entry.value));
            if (ansi) {
                EXPECT_EQ(readAnsi(file, entry), *ansi) << entry.key;
            }
        }
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, IniEncoding, ::testing::ValuesIn(allCases()), [](const auto& info) {
    return std::string(nameOf(info.param.encoding)) + "_" + info.param.write.name;
});

// The hand-made first catalogue holds ASCII only: the first accent decides its encoding,
// as this system's own readers read it back.
TEST(IniEncoding, NewCatalogueTakesTheSystemsEncoding) {
    struct Case {
        std::string value;
        std::string line;
    };
#ifdef _WIN32
    const std::string ansiLine = "dir=J:\\PS1 " + windows1252("\u00C9t\u00E9") + "\r\n";
#else
    const std::string ansiLine = "dir=J:\\PS1 \u00C9t\u00E9\n";
#endif
    for (const auto& [value, utf16] : {std::pair{std::string("J:\\PS1 \u00C9t\u00E9"), false},
                                       std::pair{std::string("J:\\\u30D5\u30A1"), true}}) {
        SCOPED_TRACE(value);
        const testing::TempFolder folder;
        const std::string file = folder.file("Tovrin.ini");
        const std::string before = testing::systemLineEnds("[config]\nconfig=0\n[isos]\ndir=\n");
        testing::writeFile(file, before);
        ASSERT_TRUE(WriteIni("isos", "dir", value, file));
        EXPECT_EQ(ReadIni("isos", "dir", file, ""), value);
        const std::string stored = testing::readFile(file);
#ifdef _WIN32
        if (utf16) {
            EXPECT_EQ(stored, inEncoding("[config]\r\nconfig=0\r\n[isos]\r\ndir=" + value + "\r\n",
                                         Encoding::kUtf16));
            EXPECT_EQ(readWide(file, {"isos", "dir", ""}), value);
        } else {
            EXPECT_EQ(stored, "[config]\r\nconfig=0\r\n[isos]\r\n" + ansiLine);
            EXPECT_EQ(readWide(file, {"isos", "dir", ""}), value);
            EXPECT_EQ(readAnsi(file, {"isos", "dir", ""}), windows1252(value));
        }
#else
        // UTF-8 holds everything: what this system's editors read.
        EXPECT_EQ(stored, "[config]\nconfig=0\n[isos]\ndir=" + value + "\n");
        (void)utf16;
        (void)ansiLine;
#endif
    }
}

// An earlier version wrote UTF-8 into catalogues that Windows keeps in its ANSI code
// page. Such a file is still read whole, and a value written back is mended into the
// file's encoding; the other lines keep their bytes.
TEST(IniEncoding, MixedCatalogueIsReadAndMendedLineByLine) {
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    const std::string name = "Crash \u00AB Bandicoot \u00BB";
    const std::string path = "J:\\Jeux PS1\\Crash \u00AB Bandicoot \u00BB.bin";
    const std::string nameLine = "[nom]\r\nnom2=" + windows1252(name) + "\r\n";
    testing::writeFile(file, nameLine + "[jeux]\r\njeux2=" + path + "\r\n");
    EXPECT_EQ(ReadIni("nom", "nom2", file, ""), name);
    EXPECT_EQ(ReadIni("jeux", "jeux2", file, ""), path);

    ASSERT_TRUE(WriteIni("jeux", "jeux2", path, file));

    EXPECT_EQ(testing::readFile(file), nameLine + "[jeux]\r\njeux2=" + windows1252(path) + "\r\n");
    EXPECT_EQ(ReadIni("jeux", "jeux2", file, ""), path);
}

// Blanks and quotes around a value are not read: writing what is read back leaves the
// line as the user wrote it.
TEST(IniEncoding, ValueReadTheSameKeepsItsLine) {
    const testing::TempFolder folder;
    const std::string file = folder.file("Tovrin.ini");
    const std::string before =
        "[jeux]\r\njeux1 = \"J:\\Jeux\\" + windows1252("\u00C9l\u00E8ve") + ".bin\" \r\n";
    testing::writeFile(file, before);
    const std::string value = ReadIni("jeux", "jeux1", file, "");
    EXPECT_EQ(value, "J:\\Jeux\\\u00C9l\u00E8ve.bin");
    ASSERT_TRUE(WriteIni("jeux", "jeux1", value, file));
    EXPECT_EQ(testing::readFile(file), before);
}

}  // namespace
}  // namespace tovrin
