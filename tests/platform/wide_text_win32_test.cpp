// UTF-8 inside, UTF-16 at the system's calls: the two crossings Windows file names and
// texts go through.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files/utf8_path.h"
#include "platform/text/wide_text.h"

namespace tovrin::platform {
namespace {

TEST(WideText, NamesCrossBothWaysWhole) {
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"", L""},
        {"Tovrin.ini", L"Tovrin.ini"},
        {"C:\\Jeux\\Élan\\Café.bin", L"C:\\Jeux\\\u00c9lan\\Caf\u00e9.bin"},
        {"captures\\\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.jpg", L"captures\\\u30b2\u30fc\u30e0.jpg"},
        {"manette \xF0\x9F\x8E\xAE", L"manette \xD83C\xDFAE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::widen(c.utf8), c.wide) << c.utf8;
        EXPECT_EQ(text::narrow(c.wide), c.utf8) << c.utf8;
        const std::filesystem::path path = pathFromUtf8(c.utf8);
        EXPECT_EQ(path.native(), c.wide) << c.utf8;
        EXPECT_EQ(utf8Of(path), c.utf8);
    }
}

// Bytes that are no UTF-8 (a Latin-1 name) are not dropped silently.
TEST(WideText, MalformedTextBecomesTheReplacementCharacter) {
    EXPECT_EQ(text::widen("caf\xE9"), L"caf\uFFFD");
    EXPECT_EQ(text::narrow(std::wstring(L"a") + wchar_t(0xD800) + L"b"),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(WideText, PartsOfAnAccentedPathStayUtf8) {
    const std::filesystem::path path = pathFromUtf8("C:\\Jeux\\Électre\\Café.bin");
    EXPECT_EQ(utf8Of(path.parent_path()), "C:\\Jeux\\Électre");
    EXPECT_EQ(utf8Of(path.filename()), "Café.bin");
    EXPECT_EQ(utf8Of(path.stem()), "Café");
    EXPECT_EQ(utf8Of(pathFromUtf8("C:\\Jeux") / pathFromUtf8("Électre")), "C:\\Jeux\\Électre");
}

}  // namespace
}  // namespace tovrin::platform
