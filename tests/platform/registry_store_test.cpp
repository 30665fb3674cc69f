/*
 * Exercises RegistryStore, which keeps each registry root as a plain .reg text file under a root
 * folder. The tests cover RegWrite's parsing of full value paths, type names and numbers, and
 * case-insensitive matching of key and value names. They also cover reading hand-edited and
 * damaged files, keyExists, export failures, several writers sharing one folder, and the default
 * folder taken from XDG_CONFIG_HOME. The fixture's folder is created only when something is
 * written, so a refused write must leave it absent.
 */
#include "platform/registry/registry_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_processes.h"

namespace tovrin::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

constexpr const char* kEpsxeKey = "HKEY_CURRENT_USER\\Software\\epsxe\\config";

class RegistryStoreTest : public ::testing::Test {
protected:
    // Each root lives in its own file named after the root's full name, for example
    // registry/HKEY_CURRENT_USER.reg.
    fs::path hiveFile(const std::string& hive = "HKEY_CURRENT_USER") const {
        return root_ / (hive + ".reg");
    }

    TempFolder dir_;
    fs::path root_ = dir_ / "registry";
    // Built from root_, so it must stay declared after both dir_ and root_.
    RegistryStore store_{root_};
};

// One accepted RegWrite: name is the full path ending in the value name, value and type are text
// as a script would pass them, and keyPath and valueName say where the expected result must then
// be read.
struct WriteCase {
    const char* label;
    const char* name;
    const char* value;
    const char* type;
    const char* keyPath;
    const char* valueName;
    RegValue expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.label;
}

class RegWriteStores : public RegistryStoreTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(RegWriteStores, TheValueOfItsType) {
    const auto& c = GetParam();
    std::string error;
    ASSERT_TRUE(store_.RegWrite(c.name, c.value, c.type, &error)) << error;
    EXPECT_EQ(store_.read(c.keyPath, c.valueName), c.expected);
}

// A trailing backslash addresses the key's default value, and type names ignore case. &H marks
// hexadecimal (&HFF is 255), and -1 wraps to 0xFFFFFFFF. REG_BINARY takes a number and stores it
// as four little-endian bytes: 258 is 0x102, giving 2, 1, 0, 0. HKU reads back as HKEY_USERS.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegWriteStores,
    ::testing::Values(
        WriteCase{"VideoPlugin", "HKCU\\Software\\epsxe\\config\\VideoPlugin", "gpuPeteOpenGL2.dll",
                  "REG_SZ", kEpsxeKey, "VideoPlugin", RegValue::fromString("gpuPeteOpenGL2.dll")},
        WriteCase{"FullRootName", "HKEY_CURRENT_USER\\Software\\T\\Nom", "Jeu \"spécial\" C:\\x",
                  "REG_SZ", "HKCU\\Software\\T", "Nom",
                  RegValue::fromString("Jeu \"spécial\" C:\\x")},
        WriteCase{"DefaultValue", "hkcu\\Software\\T\\", "défaut", "REG_SZ",
                  "HKEY_CURRENT_USER\\Software\\T", "", RegValue::fromString("défaut")},
        WriteCase{"ExpandSz", "HKLM\\Software\\T\\Path", "%HOME%\\jeux", "reg_expand_sz",
                  "HKEY_LOCAL_MACHINE\\Software\\T", "Path",
                  RegValue::fromString("%HOME%\\jeux", RegType::ExpandSz)},
        WriteCase{"Dword", "HKCU\\Software\\T\\ResX", "640", "REG_DWORD", "HKCU\\Software\\T",
                  "ResX", RegValue::fromDword(640)},
        WriteCase{"DwordHex", "HKCU\\Software\\T\\Mask", "&HFF", "REG_DWORD", "HKCU\\Software\\T",
                  "Mask", RegValue::fromDword(255)},
        WriteCase{"DwordNegative", "HKCU\\Software\\T\\All", "-1", "REG_DWORD", "HKCU\\Software\\T",
                  "All", RegValue::fromDword(0xFFFFFFFF)},
        WriteCase{"Binary", "HKU\\S-1\\T\\Blob", "258", "REG_BINARY", "HKEY_USERS\\S-1\\T", "Blob",
                  RegValue::fromBytes(RegType::Binary, {2, 1, 0, 0})}),
    [](const auto& info) { return std::string(info.param.label); });

// One refused RegWrite, with a piece of the message it must report.
struct BadWriteCase {
    const char* label;
    const char* name;
    const char* value;
    const char* type;
    const char* expectedText;
};

// Gives the case its label in test output.
void PrintTo(const BadWriteCase& c, std::ostream* os) {
    *os << c.label;
}

class RegWriteRefuses : public RegistryStoreTest,
                        public ::testing::WithParamInterface<BadWriteCase> {};

TEST_P(RegWriteRefuses, WithAMessageAndWritesNothing) {
    const auto& c = GetParam();
    std::string error;
    EXPECT_FALSE(store_.RegWrite(c.name, c.value, c.type, &error));
    EXPECT_NE(error.find(c.expectedText), std::string::npos) << error;
    // A refused write must not even create the store's folder.
    EXPECT_FALSE(fs::exists(root_));
}

// REG_MULTI_SZ is not a type RegWrite takes, and 4294967296 is 2^32, one past the largest DWORD.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegWriteRefuses,
    ::testing::Values(
        BadWriteCase{"UnknownRoot", "HKXX\\Software\\V", "1", "REG_SZ",
                     "Racine de registre inconnue"},
        BadWriteCase{"NoKey", "VideoPlugin", "1", "REG_SZ", "Nom de valeur de registre non valide"},
        BadWriteCase{"EmptyKeyPart", "HKCU\\Software\\\\V", "1", "REG_SZ", "Nom de clé"},
        BadWriteCase{"LineBreakInName", "HKCU\\Software\\V\nX", "1", "REG_SZ", "non valide"},
        BadWriteCase{"UnknownType", "HKCU\\Software\\V", "1", "REG_MULTI_SZ", "Type de valeur"},
        BadWriteCase{"NotANumber", "HKCU\\Software\\V", "abc", "REG_DWORD", "Valeur numérique"},
        BadWriteCase{"TooBig", "HKCU\\Software\\V", "4294967296", "REG_DWORD", "Valeur numérique"}),
    [](const auto& info) { return std::string(info.param.label); });

// The second write, spelled differently, replaces the first value. The file keeps the first
// write's spelling for both key and value names, so the mixed-case form never appears.
TEST_F(RegistryStoreTest, NamesIgnoreCaseButKeepTheirFirstSpelling) {
    ASSERT_TRUE(store_.RegWrite("HKCU\\Software\\epsxe\\config\\VideoPlugin", "a.dll", "REG_SZ"));
    ASSERT_TRUE(store_.RegWrite("HKCU\\SOFTWARE\\ePSXe\\Config\\videoplugin", "b.dll", "REG_SZ"));

    EXPECT_EQ(store_.read("hkey_current_user\\software\\EPSXE\\CONFIG", "VIDEOPLUGIN"),
              RegValue::fromString("b.dll"));
    const std::string stored = testing::readFile(hiveFile());
    EXPECT_NE(
        stored.find("[HKEY_CURRENT_USER\\Software\\epsxe\\config]\n\"VideoPlugin\"=\"b.dll\"\n"),
        std::string::npos)
        << stored;
    EXPECT_EQ(stored.find("ePSXe"), std::string::npos) << stored;
}

TEST_F(RegistryStoreTest, HiveFileIsPlainRegText) {
    ASSERT_TRUE(store_.RegWrite("HKCU\\Software\\epsxe\\config\\VideoPlugin", "gpuPeteOpenGL2.dll",
                                "REG_SZ"));
    const std::string stored = testing::readFile(hiveFile());
    // Here the header is followed by bare LF line ends, unlike the CRLF of an export.
    EXPECT_TRUE(stored.starts_with("Windows Registry Editor Version 5.00\n\n")) << stored;
    EXPECT_NE(stored.find("\"VideoPlugin\"=\"gpuPeteOpenGL2.dll\""), std::string::npos) << stored;
    // A person may mend it by hand; the store reads it back.
    testing::writeFile(
        hiveFile(),
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\epsxe\\config]\n\"VideoPlugin\"=\"autre.dll\"\n");
    // The hand edit is seen at once, so a read goes back to the file rather than to what this
    // store last wrote.
    EXPECT_EQ(store_.read(kEpsxeKey, "VideoPlugin"), RegValue::fromString("autre.dll"));
}

TEST_F(RegistryStoreTest, MissingStoreReadsAsEmpty) {
    EXPECT_EQ(store_.read(kEpsxeKey, "VideoPlugin"), std::nullopt);
    // An unknown root reads as nothing instead of failing, and reading creates no folder.
    EXPECT_EQ(store_.read("NOT_A_ROOT\\x", "y"), std::nullopt);
    EXPECT_FALSE(fs::exists(root_));
}

TEST_F(RegistryStoreTest, KeyExistsForKeysWithOrWithoutValues) {
    EXPECT_FALSE(store_.keyExists(kEpsxeKey));
    ASSERT_TRUE(store_.RegWrite("HKCU\\Software\\epsxe\\config\\VideoPlugin", "a.dll", "REG_SZ"));
    EXPECT_TRUE(store_.keyExists(kEpsxeKey));
    // Ancestors of a written key count as keys and are matched without regard to case, but a value
    // name is not a key.
    EXPECT_TRUE(store_.keyExists("hkcu\\SOFTWARE\\epsxe"));
    EXPECT_FALSE(store_.keyExists("HKCU\\Software\\epsxe\\config\\VideoPlugin"));
    EXPECT_FALSE(store_.keyExists("NOT_A_ROOT\\Software"));
}

TEST_F(RegistryStoreTest, DamagedHiveIsReportedAndLeftForRepair) {
    fs::create_directories(root_);
    const std::string damaged =
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\x]\n\"a\"=dword:zz\n";
    testing::writeFile(hiveFile(), damaged);

    std::string error;
    EXPECT_FALSE(
        store_.RegWrite("HKCU\\Software\\epsxe\\config\\VideoPlugin", "a.dll", "REG_SZ", &error));
    EXPECT_NE(error.find("endommagé"), std::string::npos) << error;
    EXPECT_NE(error.find("ligne 4"), std::string::npos) << error;
    // The damaged file is left byte for byte as it was, so a person can mend it.
    EXPECT_EQ(testing::readFile(hiveFile()), damaged);
    // Other hives are still usable.
    EXPECT_TRUE(store_.RegWrite("HKLM\\Software\\T\\V", "1", "REG_SZ"));
}

TEST_F(RegistryStoreTest, UnwritableStoreIsReported) {
    testing::writeFile(dir_ / "somefile", "");
    // A path below a regular file, where no folder can be created.
    RegistryStore store(dir_ / "somefile" / "registry");
    std::string error;
    EXPECT_FALSE(
        store.RegWrite("HKCU\\Software\\epsxe\\config\\VideoPlugin", "a.dll", "REG_SZ", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(RegistryStoreTest, ExportFailuresAreReportedAndLeaveNoFile) {
    ASSERT_TRUE(store_.RegWrite("HKCU\\Software\\epsxe\\config\\VideoPlugin", "a.dll", "REG_SZ"));
    std::string error;
    EXPECT_EQ(store_.exportKey("HKCU\\Software\\Nope", dir_ / "nope.reg", &error),
              Registry::Export::KeyMissing);
    EXPECT_NE(error.find("n'existe pas"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir_ / "nope.reg"));

    error.clear();
    // The missing folder is not created for the export; the call reports Failed rather than
    // KeyMissing.
    EXPECT_EQ(store_.exportKey(kEpsxeKey, dir_ / "missing-folder" / "jeux1.reg", &error),
              Registry::Export::Failed);
    EXPECT_FALSE(error.empty());
}

// Three stores on one folder each write 40 distinct values into the same key at once. All 120 must
// be readable afterwards, so no writer may replace the file with a copy that lacks another
// writer's values.
TEST_F(RegistryStoreTest, ConcurrentWritersLoseNothing) {
    constexpr int kWriters = 3;
    constexpr int kValuesEach = 40;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([this, w] {
            RegistryStore own(root_);  // as another program would
            for (int i = 0; i < kValuesEach; ++i) {
                own.setValue(kEpsxeKey, "v" + std::to_string(w) + "_" + std::to_string(i),
                             RegValue::fromDword(i));
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    // Reads go through the fixture's store, a fourth instance, so they see only what reached the
    // file.
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kValuesEach; ++i) {
            EXPECT_EQ(store_.read(kEpsxeKey, "v" + std::to_string(w) + "_" + std::to_string(i)),
                      RegValue::fromDword(i));
        }
    }
}

// An absolute XDG_CONFIG_HOME gets tovrin/registry appended; a relative one is ignored, yet the
// result is still absolute and ends in registry.
TEST(RegistryStoreRoot, FollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied because a later setenv may overwrite the memory that getenv returned; the variable is
    // restored or removed at the end.
    const std::string restore = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-here", 1);
    EXPECT_EQ(RegistryStore::defaultRoot(), fs::path("/tmp/xdg-here/tovrin/registry"));
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(RegistryStore::defaultRoot().filename(), "registry");
    EXPECT_TRUE(RegistryStore::defaultRoot().is_absolute());
    if (saved) {
        ::setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
}  // namespace tovrin::platform
