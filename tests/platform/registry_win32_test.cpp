// The real registry: RegWrite, and a profile exported and imported by the program in
// regedit's own format, read back by Wine's regedit and read from its exports.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/app_location.h"
#include "platform/processes/process_runner.h"
#include "platform/registry/reg_text_reader.h"
#include "platform/registry/registry_win32.h"
#include "platform/text/text_encoding.h"
#include "platform/text/wide_text.h"
#include "tests/support/temp_files.h"

namespace tovrin::platform {
namespace {

// Key names with an accented letter and spaces, written as UTF-8 in this source.
constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Tovrin tests\\Profil élève";
constexpr const char* kSubkey = "HKEY_CURRENT_USER\\Software\\Tovrin tests\\Profil élève\\Sous clé";

// RegDeleteTreeW removes the key's subkeys and values, then RegDeleteKeyW removes the emptied key
// itself; both results are ignored, so the call does nothing when the keys are absent.
void deleteTestKeys() {
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tovrin tests");
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Tovrin tests");
}

RegValue multiString() {
    // The length 9 is given explicitly because the literal holds NULs: un, NUL, deux, NUL, NUL.
    // The units are then written as little-endian bytes.
    const std::string bytes = text::toUtf16LeBytes(std::u16string_view(u"un\0deux\0\0", 9));
    return RegValue::fromBytes(RegType::MultiSz, {bytes.begin(), bytes.end()});
}

// What the profile holds: every type a plugin may store, the default value, a subkey.
const std::vector<std::pair<std::string, RegValue>> kValues{
    {"", RegValue::fromString("défaut")},
    {"Texte", RegValue::fromString("Élan vital \"cité\" C:\\Jeux\\")},
    {"Nombre", RegValue::fromDword(1024)},
    {"Octets", RegValue::fromBytes(RegType::Binary, {0x00, 0x01, 0xFE})},
    {"Chemin", RegValue::fromString("%USERPROFILE%\\Jeux", RegType::ExpandSz)},
    {"Liste", multiString()},
};

class WindowsRegistryTest : public ::testing::Test {
protected:
    // Runs both before and after each test, so a test starts clean even when an earlier run
    // stopped midway.
    void SetUp() override { deleteTestKeys(); }
    void TearDown() override { deleteTestKeys(); }

    // An ASSERT failure in this helper returns from the helper only, and the calling test carries
    // on.
    void storeProfile() {
        for (const auto& [name, value] : kValues) {
            std::string error;
            ASSERT_TRUE(registry.setValue(kKey, name, value, &error)) << error;
        }
        // FullScreen goes in the subkey, so export and import must walk below the top key.
        ASSERT_TRUE(registry.setValue(kSubkey, "FullScreen", RegValue::fromDword(1)));
    }

    void expectProfile() {
        for (const auto& [name, value] : kValues) {
            EXPECT_EQ(registry.read(kKey, name), value) << name;
        }
        EXPECT_EQ(registry.read(kSubkey, "FullScreen"), RegValue::fromDword(1));
    }

    // Wine's own regedit, as a user would run it.
    RunResult regedit(const std::vector<std::string>& args) {
        // GetWindowsDirectoryW fills in the folder that holds regedit.exe; each run may take up to
        // 60 seconds.
        wchar_t windows[MAX_PATH] = {};
        GetWindowsDirectoryW(windows, MAX_PATH);
        WindowsProcessRunner runner(currentApplication().folder);
        return runner.run(text::narrow(windows) + "\\regedit.exe", args, std::chrono::seconds(60));
    }

    WindowsRegistry registry;
    testing::TempFolder dir;
};

TEST_F(WindowsRegistryTest, RegWriteStoresTheEmulatorsPlugin) {
    std::string error;
    ASSERT_TRUE(registry.RegWrite("HKCU\\Software\\Tovrin tests\\config\\VideoPlugin",
                                  "gpuPeteOpenGL2.dll", "REG_SZ", &error))
        << error;
    EXPECT_EQ(registry.read("HKEY_CURRENT_USER\\Software\\Tovrin tests\\config", "VideoPlugin"),
              RegValue::fromString("gpuPeteOpenGL2.dll"));
    EXPECT_FALSE(registry.RegWrite("HKXX\\Software\\x", "1", "REG_SZ", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(WindowsRegistryTest, ExportIsRegeditsFormatAndImportsBack) {
    storeProfile();
    const std::string profile = dir.file("jeux1 élève.reg");
    std::string error;
    ASSERT_EQ(registry.exportKey(kKey, pathFromUtf8(profile), &error),
              WindowsRegistry::Export::Written)
        << error;
    const std::string bytes = testing::readFile(pathFromUtf8(profile));
    EXPECT_EQ(bytes.substr(0, 2), text::kUtf16LeMark);
    // The header plus two CRLF pairs is 36 + 4 = 40 characters, the length compared here.
    EXPECT_EQ(regtext::decode(bytes).substr(0, 40), "Windows Registry Editor Version 5.00\r\n\r\n");

    // Keys are removed between export and import, so only the file can bring the values back.
    deleteTestKeys();
    ASSERT_TRUE(registry.importFile(pathFromUtf8(profile), &error)) << error;
    expectProfile();
}

TEST_F(WindowsRegistryTest, WinesRegeditImportsOurExport) {
    storeProfile();
    const std::string profile = dir.file("jeux1.reg");
    ASSERT_EQ(registry.exportKey(kKey, pathFromUtf8(profile)), WindowsRegistry::Export::Written);
    deleteTestKeys();
    const RunResult run = regedit({"/s", profile});
    // Only the run's outcome is asserted; the values read back afterwards are what show that the
    // import worked.
    ASSERT_EQ(run.outcome, RunResult::Outcome::Finished) << run.error;
    expectProfile();
}

TEST_F(WindowsRegistryTest, WeImportWhatWinesRegeditExports) {
    storeProfile();
    const std::string profile = dir.file("export de regedit.reg");
    // Wine's regedit exports the key, named with its full root, and we import that file after
    // clearing the keys.
    const RunResult run = regedit({"/e", profile, kKey});
    ASSERT_EQ(run.outcome, RunResult::Outcome::Finished) << run.error;
    deleteTestKeys();
    std::string error;
    ASSERT_TRUE(registry.importFile(pathFromUtf8(profile), &error)) << error;
    expectProfile();
}

TEST_F(WindowsRegistryTest, MissingKeyIsToldApart) {
    std::string error;
    EXPECT_EQ(registry.exportKey(kKey, pathFromUtf8(dir.file("jeux1.reg")), &error),
              WindowsRegistry::Export::KeyMissing);
    // The whole message is fixed, including the key path.
    EXPECT_EQ(error, std::string("La clé de registre ") + kKey + " n'existe pas");
    EXPECT_FALSE(std::filesystem::exists(dir / "jeux1.reg"));
}

TEST_F(WindowsRegistryTest, BadFileChangesNothingAndNamesItsLine) {
    const std::string profile = dir.file("abîmé.reg");
    testing::writeFile(pathFromUtf8(profile),
                       "Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_CURRENT_USER\\Software\\Tovrin tests\\Profil élève]\r\n"
                       "\"Nombre\"=dword:00000400\r\n"
                       "\"Cassé\"=dword:xyz\r\n");
    std::string error;
    EXPECT_FALSE(registry.importFile(pathFromUtf8(profile), &error));
    EXPECT_NE(error.find("ligne 5"), std::string::npos) << error;
    EXPECT_FALSE(registry.keyExists(kKey));
}

// Profiles made by hand or by older tools: REGEDIT4 in Windows-1252, and either header in
// UTF-8 with or without its mark.
TEST_F(WindowsRegistryTest, OlderAndHandMadeFilesAreReadToo) {
    // The body is in Windows-1252 bytes; the UTF-8 variants convert it with windows1252ToUtf8.
    const std::string body =
        "[HKEY_CURRENT_USER\\Software\\Tovrin tests\\Profil \xE9l\xE8ve]\r\n"
        "\"Texte\"=\"\xC9lan\"\r\n";
    // REGEDIT4 in Windows-1252 with CRLF, the version 5 header in UTF-8 with its mark, and
    // REGEDIT4 in UTF-8 with bare LF and no mark.
    const std::string files[] = {
        "REGEDIT4\r\n\r\n" + body,
        "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n" + text::windows1252ToUtf8(body),
        "REGEDIT4\n\n" + text::windows1252ToUtf8(body),
    };
    for (const std::string& bytes : files) {
        // Keys are cleared before each file, so each file must bring the value in on its own.
        deleteTestKeys();
        testing::writeFile(dir / "ancien.reg", bytes);
        std::string error;
        ASSERT_TRUE(registry.importFile(dir / "ancien.reg", &error)) << error;
        EXPECT_EQ(registry.read(kKey, "Texte"), RegValue::fromString("Élan")) << bytes;
    }
}

TEST_F(WindowsRegistryTest, ImportDeletesWhatTheFileDeletes) {
    storeProfile();
    const std::string profile = dir.file("menage.reg");
    // A bracketed key with a leading minus deletes that key with its contents, and =- deletes a
    // single value.
    testing::writeFile(
        pathFromUtf8(profile),
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[-HKEY_CURRENT_USER\\Software\\Tovrin tests\\Profil élève\\Sous clé]\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Tovrin tests\\Profil élève]\r\n"
        "\"Nombre\"=-\r\n");
    std::string error;
    ASSERT_TRUE(registry.importFile(pathFromUtf8(profile), &error)) << error;
    EXPECT_FALSE(registry.keyExists(kSubkey));
    EXPECT_FALSE(registry.read(kKey, "Nombre"));
    // Values that the file does not name stay as they were.
    EXPECT_EQ(registry.read(kKey, "Texte"), kValues[1].second);
}

}  // namespace
}  // namespace tovrin::platform
