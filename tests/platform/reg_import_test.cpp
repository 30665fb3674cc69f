/*
 * Tests RegistryStore's import of .reg files into a store that keeps one file per hive under
 * dir_/registry. The fixture seeds HKEY_CURRENT_USER values, including a subkey tree, which the
 * imported files change, delete or must leave alone. Accepted files are tried as UTF-16LE with a
 * BOM, UTF-8 with and without a BOM, and legacy REGEDIT4 ANSI. Rejected files must name the file
 * and the faulty line and leave every hive file as it was. So must a write that fails part-way and
 * an input that cannot be read.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/registry/registry_store.h"
#include "tests/support/child_processes.h"

namespace tovrin::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteSoft";

// Converts one- and two-byte UTF-8 sequences to UTF-16 units. For example, "é" is C3 A9: (0xC3 &
// 0x1F) << 6 gives 0xC0, and ORing in 0xA9 & 0x3F, which is 0x29, gives unit 0xE9.
std::string utf16LeWithBom(const std::string& utf8) {
    std::u16string units;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            units += static_cast<char16_t>(b);
            i += 1;
        } else {  // two-byte sequences are all these tests use
            units += static_cast<char16_t>((b & 0x1F) << 6 |
                                           (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            i += 2;
        }
    }
    // The FF FE mark is followed by each unit written low byte first, so 0xE9 becomes E9 00.
    std::string bytes = "\xFF\xFE";
    for (const char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

class RegImportTest : public ::testing::Test {
protected:
    // All seeded values are in HKEY_CURRENT_USER, so only that hive's file exists before an
    // import. Stays must survive, Goes is deleted by "-", and Old is removed together with
    // Old\Deeper by the [-...] section.
    RegImportTest() {
        store_.setValue(kKey, "Stays", RegValue::fromString("là"));
        store_.setValue(kKey, "Goes", RegValue::fromDword(1));
        store_.setValue(std::string(kKey) + "\\Old", "x", RegValue::fromDword(2));
        store_.setValue(std::string(kKey) + "\\Old\\Deeper", "y", RegValue::fromDword(3));
    }

    // Every import reads the same in.reg, which is overwritten on each call.
    bool import(const std::string& bytes, std::string* error = nullptr) {
        testing::writeFile(dir_ / "in.reg", bytes);
        return store_.importFile(dir_ / "in.reg", error);
    }

    TempFolder dir_;
    // Declared after dir_, because the store's folder is built from it.
    RegistryStore store_{dir_ / "registry"};
};

// The version 5.00 file regedit writes on Windows, saved in each encoding
// a profile may come in.
const std::string kModernText =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; written by hand\r\n"
    "[HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteSoft]\r\n"
    "\"Résolution\"=dword:00000280\r\n"
    "\"Name\"=\"Pete's \\\"soft\\\" C:\\\\plugins\\\\\"\r\n"
    "  @ = \"défaut\"\r\n"
    "\"Blob\"=hex:01,02,03,\\\r\n"
    "  04,05,\\\r\n"
    "  06\r\n"
    "\"Path\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00\r\n"
    "\"Big\"=hex(b):01,00,00,00,00,00,00,00\r\n"
    "\"Goes\"=-\r\n"
    "\r\n"
    "[-HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteSoft\\Old]\r\n"
    "\"ignored\"=\"under a deleted key\"\r\n";

struct EncodingCase {
    const char* label;
    std::string bytes;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.label;
}

class RegImportEncodings : public RegImportTest,
                           public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(RegImportEncodings, ModernFileIsAppliedWhole) {
    std::string error;
    ASSERT_TRUE(import(GetParam().bytes, &error)) << error;

    EXPECT_EQ(store_.read(kKey, "résolution"), RegValue::fromDword(640));
    EXPECT_EQ(store_.read(kKey, "Name"), RegValue::fromString("Pete's \"soft\" C:\\plugins\\"));
    EXPECT_EQ(store_.read(kKey, ""), RegValue::fromString("défaut"));
    EXPECT_EQ(store_.read(kKey, "Blob"), RegValue::fromBytes(RegType::Binary, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(store_.read(kKey, "Path"), RegValue::fromString("%HOME%", RegType::ExpandSz));
    EXPECT_EQ(store_.read(kKey, "Big"),
              RegValue::fromBytes(RegType::Qword, {1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(store_.read(kKey, "Goes"), std::nullopt);
    EXPECT_EQ(store_.read(kKey, "Stays"), RegValue::fromString("là"));
    // A [-...] section deletes the key and everything below it, and the values listed under it are
    // dropped rather than recreated.
    EXPECT_EQ(store_.read(std::string(kKey) + "\\Old", "x"), std::nullopt);
    EXPECT_EQ(store_.read(std::string(kKey) + "\\Old\\Deeper", "y"), std::nullopt);
    EXPECT_EQ(store_.read(std::string(kKey) + "\\Old", "ignored"), std::nullopt);
}

// The same content is given in all three encodings, so each must give the same result.
INSTANTIATE_TEST_SUITE_P(Encodings, RegImportEncodings,
                         ::testing::Values(EncodingCase{"Utf16LeBom", utf16LeWithBom(kModernText)},
                                           EncodingCase{"Utf8Bom", "\xEF\xBB\xBF" + kModernText},
                                           EncodingCase{"Utf8", kModernText}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(RegImportTest, OldAnsiFileIsReadAsWindows1252) {
    // "Clé", "é" and "€" in Windows-1252, as REGEDIT4 files were saved
    const std::string legacy =
        "REGEDIT4\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Cl\xE9]\r\n"
        "\"Nom\"=\"caf\xE9 \x80\"\r\n"
        "\"Exp\"=hex(2):25,54,4d,50,25,5c,e9,00\r\n"
        "\"Raw\"=hex:e9\r\n";
    std::string error;
    ASSERT_TRUE(import(legacy, &error)) << error;

    // The file names the root in full while the read uses HKCU, so both spellings must reach the
    // same hive.
    EXPECT_EQ(store_.read("HKCU\\Software\\Clé", "Nom"), RegValue::fromString("café €"));
    // text held as hex is ANSI in these files and becomes UTF-16
    EXPECT_EQ(store_.read("HKCU\\Software\\Clé", "Exp"),
              RegValue::fromString("%TMP%\\é", RegType::ExpandSz));
    // Plain hex keeps its byte as it is; only text held as hex is converted.
    EXPECT_EQ(store_.read("HKCU\\Software\\Clé", "Raw"),
              RegValue::fromBytes(RegType::Binary, {0xE9}));
}

struct BadFileCase {
    const char* label;
    std::string text;
    // The 1-based line that the error message must name.
    int line;
};

void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.label;
}

class RegImportRejects : public RegImportTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(RegImportRejects, NamingTheLineAndChangingNothing) {
    // A snapshot of the user hive's file, taken before the import, to compare against after the
    // import fails.
    const std::string before = testing::readFile(dir_ / "registry" / "HKEY_CURRENT_USER.reg");
    std::string error;
    EXPECT_FALSE(import(GetParam().text, &error));
    // The trailing space keeps "ligne 6" from matching "ligne 60" or longer numbers.
    EXPECT_NE(error.find("ligne " + std::to_string(GetParam().line) + " "), std::string::npos)
        << error;
    EXPECT_NE(error.find("in.reg"), std::string::npos) << error;
    EXPECT_EQ(testing::readFile(dir_ / "registry" / "HKEY_CURRENT_USER.reg"), before);
    // No HKEY_LOCAL_MACHINE file may be created, even when the bad line comes after that hive was
    // touched.
    EXPECT_FALSE(fs::exists(dir_ / "registry" / "HKEY_LOCAL_MACHINE.reg"));
}

// A sound beginning that touches two hives, so that a fault further down
// must undo both.
std::string afterGoodStart(const std::string& tail) {
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_LOCAL_MACHINE\\Software\\New]\n"
           "[HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteSoft]\n"
           "\"Stays\"=\"changed\"\n" +
           tail;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegImportRejects,
    ::testing::Values(
        BadFileCase{"NoHeader", "[HKEY_CURRENT_USER\\Software]\n\"a\"=\"b\"\n", 1},
        BadFileCase{"WrongHeader", "Windows Registry Editor Version 6.00\n", 1},
        BadFileCase{"EmptyFile", "", 1},
        BadFileCase{"GarbageLine", afterGoodStart("this is not a registry line\n"), 6},
        BadFileCase{"BadDword", afterGoodStart("\"d\"=dword:1234567890\n"), 6},
        BadFileCase{"BadHexByte", afterGoodStart("\"h\"=hex:01,2g\n"), 6},
        BadFileCase{"BadHexType", afterGoodStart("\"h\"=hex(zz):01\n"), 6},
        BadFileCase{"UnclosedString", afterGoodStart("\"s\"=\"no end\n"), 6},
        BadFileCase{"TextAfterString", afterGoodStart("\"s\"=\"a\" b\n"), 6},
        BadFileCase{"MissingEquals", afterGoodStart("\"s\" \"a\"\n"), 6},
        BadFileCase{"UnknownRoot", afterGoodStart("[HKEY_NOWHERE\\x]\n"), 6},
        BadFileCase{"UnclosedKey", afterGoodStart("[HKEY_CURRENT_USER\\x\n"), 6},
        BadFileCase{"DeleteRoot", afterGoodStart("[-HKEY_CURRENT_USER]\n"), 6},
        BadFileCase{"ValueBeforeKey", "Windows Registry Editor Version 5.00\n\n\"a\"=\"b\"\n", 3},
        BadFileCase{"ErrorAfterContinuation", afterGoodStart("\"h\"=hex:01,\\\n  02\n\"z\"=zzz\n"),
                    8}),
    [](const auto& info) { return std::string(info.param.label); });

// The disk fills up while the second hive of an import is written: the first
// one, whose new content was ready, must not be left changed either.
TEST_F(RegImportTest, DiskFullOnOneHiveChangesNoHive) {
    const fs::path user = dir_ / "registry" / "HKEY_CURRENT_USER.reg";
    const std::string before = testing::readFile(user);
    // "hex:00" followed by 3000 ",ff" gives a 3001-byte value in the HKEY_LOCAL_MACHINE hive,
    // meant to push that hive's file past the child's 4096-byte limit.
    std::string blob = "hex:00";
    for (int i = 0; i < 3000; ++i) blob += ",ff";
    testing::writeFile(dir_ / "in.reg",
                       "Windows Registry Editor Version 5.00\n\n[" + std::string(kKey) +
                           "]\n\"Stays\"=\"changed\"\n[HKEY_LOCAL_MACHINE\\Software\\Big]\n"
                           "\"Blob\"=" +
                           blob + "\n");
    // Forking keeps the file-size limit out of the test process. The child reports through its
    // exit code: 0 only when the import failed with the French write error.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Once the limit is reached, writes fail with an error instead of the process being ended,
        // because SIGXFSZ is ignored.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool imported = store_.importFile(dir_ / "in.reg", &error);
        ::_exit(!imported && error.find("Impossible d'écrire") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(testing::readFile(user), before);
    EXPECT_FALSE(fs::exists(dir_ / "registry" / "HKEY_LOCAL_MACHINE.reg"));
    // A single entry left in the folder means no partly written or temporary file remained after
    // the failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "registry"), fs::directory_iterator()),
              1);
    // With room enough, the same file goes in whole.
    ASSERT_TRUE(store_.importFile(dir_ / "in.reg"));
    EXPECT_EQ(store_.read(kKey, "Stays"), RegValue::fromString("changed"));
}

// A folder once made the import throw, and a pipe kept it waiting for a writer.
TEST_F(RegImportTest, AFileThatCannotBeReadIsReportedAndChangesNothing) {
    // A folder, a named pipe and a missing file must each fail quickly, with an error naming that
    // file.
    fs::create_directory(dir_ / "folder.reg");
    ASSERT_EQ(::mkfifo((dir_ / "pipe.reg").c_str(), 0600), 0);
    const fs::path hive = dir_ / "registry" / "HKEY_CURRENT_USER.reg";
    const std::string before = testing::readFile(hive);
    for (const char* name : {"absent.reg", "folder.reg", "pipe.reg"}) {
        std::string error;
        EXPECT_FALSE(store_.importFile(dir_ / name, &error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    EXPECT_EQ(testing::readFile(hive), before);
}

}  // namespace
}  // namespace tovrin::platform
