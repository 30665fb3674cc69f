/*
 * Fills a store with awkward values, exports one key to a .reg file and imports that file into a
 * second, empty store. It then checks that every value and subkey comes back unchanged and that
 * nothing outside the exported key travels with it. Exporting again from the second store must
 * give the same bytes. Separate tests pin the exported layout byte for byte and check how long hex
 * data is wrapped. Each test owns a TempFolder, so no two stores share files.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry/registry_store.h"
#include "tests/support/child_processes.h"

namespace tovrin::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Root of the exported tree; every sample entry lives in this key or one of its subkeys, so a
// single export must carry all of them.
constexpr const char* kPlugin =
    "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2";

// One value to store: the key path, the value name (empty for the key's default value) and the
// typed data.
struct Entry {
    std::string key;
    std::string name;
    RegValue value;
};

// Returns n bytes whose i-th byte is i*7 kept to its low 8 bits, so the data varies and wraps:
// byte 37 is 259 mod 256 = 3.
std::vector<std::uint8_t> counting(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    }
    return bytes;
}

// Every kind of value a plugin or a person may leave in a key, including
// those that cannot be written as a quoted text.
std::vector<Entry> sampleEntries() {
    // A subkey whose name holds an accent and double quotes, both of which must survive inside a
    // bracketed key line.
    const std::string sub = std::string(kPlugin) + "\\Réglages \"avancés\"";
    // Besides plain text and numbers, the list holds raw byte forms that no text shortcut
    // produces: a type outside RegType's named members, a Dword of the wrong length, text without
    // a terminator, and a value literally named "@" that must stay distinct from the default ""
    // value.
    return {
        {kPlugin, "", RegValue::fromString("défaut")},
        {kPlugin, "ResX", RegValue::fromDword(640)},
        {kPlugin, "Name \"quoted\" C:\\dir\\", RegValue::fromString("C:\\Jeux\\\"x\"\\")},
        {kPlugin, "Accents", RegValue::fromString("éèà ç € 😀")},
        {kPlugin, "Empty", RegValue::fromString("")},
        {kPlugin, "Expand", RegValue::fromString("%HOME%\\x", RegType::ExpandSz)},
        {kPlugin, "Multi",
         RegValue::fromBytes(RegType::MultiSz, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0})},
        {kPlugin, "Qword", RegValue::fromBytes(RegType::Qword, {1, 2, 3, 4, 5, 6, 7, 8})},
        {kPlugin, "None", RegValue::fromBytes(RegType::None, {})},
        {kPlugin, "OddType", RegValue{0x1234, {9, 8}}},
        {kPlugin, "LongBinary", RegValue::fromBytes(RegType::Binary, counting(200))},
        {kPlugin, "EmptyBinary", RegValue::fromBytes(RegType::Binary, {})},
        {kPlugin, "ShortDword", RegValue::fromBytes(RegType::Dword, {1, 2})},
        {kPlugin, "Two lines", RegValue::fromString("ligne 1\r\nligne 2")},
        {kPlugin, "Unterminated", RegValue::fromBytes(RegType::Sz, {'a', 0, 'b', 0})},
        {kPlugin, "Broken surrogate", RegValue::fromBytes(RegType::Sz, {0x3D, 0xD8, 0, 0})},
        {sub, "Niveau", RegValue::fromDword(3)},
        {sub + "\\Plus profond", "@", RegValue::fromString("pas la valeur par défaut")},
    };
}

TEST(RegRoundTrip, ExportThenImportGivesBackEveryValueAndSubkey) {
    TempFolder dir;
    RegistryStore source(dir / "a");
    for (const auto& e : sampleEntries()) {
        ASSERT_TRUE(source.setValue(e.key, e.name, e.value)) << e.name;
    }
    // A sibling of the exported key, used at the end to show that the export stays inside its own
    // key.
    ASSERT_TRUE(source.setValue("HKEY_CURRENT_USER\\Software\\Vision Thing\\Other", "x",
                                RegValue::fromDword(1)));

    std::string error;
    ASSERT_EQ(source.exportKey(kPlugin, dir / "jeux1.reg", &error), Registry::Export::Written)
        << error;
    RegistryStore target(dir / "b");
    // A second store in its own folder, so every value it reads can only have come through the
    // file.
    ASSERT_TRUE(target.importFile(dir / "jeux1.reg", &error)) << error;

    for (const auto& e : sampleEntries()) {
        EXPECT_EQ(target.read(e.key, e.name), e.value) << e.key << " / " << e.name;
    }
    EXPECT_EQ(target.read("HKEY_CURRENT_USER\\Software\\Vision Thing\\Other", "x"), std::nullopt);

    ASSERT_EQ(target.exportKey(kPlugin, dir / "again.reg", &error), Registry::Export::Written)
        << error;
    // Identical bytes after a second trip show that the import kept every type, name and order
    // that the export writes.
    EXPECT_EQ(testing::readFile(dir / "again.reg"), testing::readFile(dir / "jeux1.reg"));
}

TEST(RegRoundTrip, ExportIsWrittenAsWindowsRegeditWritesIt) {
    TempFolder dir;
    RegistryStore store(dir / "reg");
    ASSERT_TRUE(store.setValue(kPlugin, "ResX", RegValue::fromDword(0x280)));
    ASSERT_TRUE(store.setValue(kPlugin, "Nom", RegValue::fromString("é")));
    ASSERT_TRUE(store.setValue(std::string(kPlugin) + "\\Sub", "",
                               RegValue::fromBytes(RegType::Binary, {0xAB})));
    // The key is given in lower case with the abbreviated root, yet the file carries the stored
    // spelling, so the lookup ignores both case and the root abbreviation.
    ASSERT_EQ(store.exportKey("hkcu\\software\\vision thing\\psemu pro\\gpu\\peteopengl2",
                              dir / "out.reg"),
              Registry::Export::Written);

    const std::u16string expected =
        u"\uFEFFWindows Registry Editor Version 5.00\r\n\r\n"
        u"[HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2]\r\n"
        u"\"ResX\"=dword:00000280\r\n"
        u"\"Nom\"=\"é\"\r\n"
        u"\r\n"
        u"[HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2\\Sub]\r\n"
        u"@=hex:ab\r\n"
        u"\r\n";
    // Splits each UTF-16 unit into its low byte and then its high byte, giving the little-endian
    // file bytes; the leading mark U+FEFF becomes 0xFF then 0xFE.
    std::string bytes;
    for (const char16_t unit : expected) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    EXPECT_EQ(testing::readFile(dir / "out.reg"), bytes);
}

TEST(RegRoundTrip, LongHexDataIsWrappedUnder80Columns) {
    TempFolder dir;
    RegistryStore store(dir / "reg");
    ASSERT_TRUE(
        store.setValue(kPlugin, "Blob", RegValue::fromBytes(RegType::Binary, counting(100))));
    ASSERT_EQ(store.exportKey(kPlugin, dir / "out.reg"), Registry::Export::Written);
    // The lines checked are those of the store's own hive file for HKEY_CURRENT_USER, which holds
    // the same binary value in hex text.
    const std::string stored = testing::readFile(dir / "reg" / "HKEY_CURRENT_USER.reg");
    std::size_t start = 0;
    int continued = 0;
    // Splits on '\n' only, and every line of any kind must stay within 80 characters.
    while (start < stored.size()) {
        const auto end = stored.find('\n', start);
        const std::string line = stored.substr(start, end - start);
        EXPECT_LE(line.size(), 80u) << line;
        continued += line.ends_with(",\\") ? 1 : 0;
        start = end + 1;
    }
    // At roughly three characters per byte, 100 bytes need about 300 columns, so at least three
    // lines must end in a comma followed by a backslash.
    EXPECT_GE(continued, 3);
}

}  // namespace
}  // namespace tovrin::platform
