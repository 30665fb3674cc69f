/*
 * Runs the regedit command-line tool as a child process whose XDG_CONFIG_HOME is a temporary
 * folder. A RegistryStore opened on that folder's registry then shows what the tool imported,
 * exported or refused. The tests cover the import switches, an export that imports back, the
 * distinct exit codes for a missing key and an unwritable file, and the French error text for each
 * misuse. A failed run must leave the HKEY_CURRENT_USER hive file absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/registry/registry_store.h"
#include "tests/support/child_processes.h"

namespace tovrin::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Must be defined when this file is compiled; it names the tool binary that the tests run.
constexpr const char* kRegedit = TOVRIN_REGEDIT_PATH;
constexpr const char* kKey =
    "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2";

// The tool runs as the program runs it, with its own environment pointing
// the registry at our temporary folder.
class RegeditToolTest : public ::testing::Test {
protected:
    // Runs the tool to completion with the temporary folder as both its XDG_CONFIG_HOME and its
    // working folder, and returns the exit code and error output.
    testing::ChildExit regedit(const std::vector<std::string>& args) {
        return testing::runToEnd(kRegedit, args, {"XDG_CONFIG_HOME=" + dir_.path().string()},
                                 dir_.path());
    }

    TempFolder dir_;
    // Declared after dir_ so that the folder exists first; tovrin/registry under XDG_CONFIG_HOME
    // is where the tool keeps its registry, so this store sees whatever the tool writes.
    RegistryStore store_{dir_ / "tovrin" / "registry"};
};

class RegeditImportSwitch : public RegeditToolTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(RegeditImportSwitch, ImportsSilently) {
    // A file with CRLF line ends and no byte-order mark; dword 00000400 is 1024.
    testing::writeFile(
        dir_ / "jeux1.reg",
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2]\r\n"
        "\"ResX\"=dword:00000400\r\n");
    const auto result = regedit({GetParam(), (dir_ / "jeux1.reg").string()});
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    // Silent means nothing at all on the error stream, not just a zero exit code.
    EXPECT_EQ(result.errorOutput, "");
    EXPECT_EQ(store_.read(kKey, "ResX"), RegValue::fromDword(1024));
}

INSTANTIATE_TEST_SUITE_P(Switches, RegeditImportSwitch, ::testing::Values("/s", "/S", "-s"));

TEST_F(RegeditToolTest, ExportsAKeyThatImportsBack) {
    ASSERT_TRUE(store_.setValue(kKey, "ResX", RegValue::fromDword(800)));
    ASSERT_TRUE(store_.setValue(std::string(kKey) + "\\Sub", "Nom", RegValue::fromString("réglé")));
    fs::create_directory(dir_ / "config jeux");
    const fs::path profile = dir_ / "config jeux" / "jeux3.reg";

    // Exports through the abbreviated root into a folder whose name holds a space; the file must
    // start with the little-endian mark followed by the header in UTF-16.
    const auto exported = regedit(
        {"/e", profile.string(), "HKCU\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2"});
    ASSERT_EQ(exported.exitCode, 0) << exported.errorOutput;
    EXPECT_TRUE(
        testing::readFile(profile).starts_with("\xFF\xFE"
                                               "W\0i\0n\0d\0o\0w\0s\0"));

    // Changed after the export, so the import has to restore 800.
    ASSERT_TRUE(store_.setValue(kKey, "ResX", RegValue::fromDword(1)));
    const auto imported = regedit({"-S", profile.string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.errorOutput;
    EXPECT_EQ(store_.read(kKey, "ResX"), RegValue::fromDword(800));
    EXPECT_EQ(store_.read(std::string(kKey) + "\\Sub", "Nom"), RegValue::fromString("réglé"));
}

// The launcher tells a plugin that was never configured apart from a disk problem.
TEST_F(RegeditToolTest, ExportOfAMissingKeyHasItsOwnExitCode) {
    const auto missing = regedit({"/e", (dir_ / "out.reg").string(), kKey});
    // Exit code 3 for a key that is absent and 1 for a file that cannot be written; in the
    // missing-key case no file may appear.
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_NE(missing.errorOutput.find("n'existe pas"), std::string::npos) << missing.errorOutput;
    EXPECT_FALSE(fs::exists(dir_ / "out.reg"));

    ASSERT_TRUE(store_.setValue(kKey, "ResX", RegValue::fromDword(800)));
    // The absent folder is never created, so the key exists but the file cannot be written.
    const auto unwritable = regedit({"/e", (dir_ / "absent" / "out.reg").string(), kKey});
    EXPECT_EQ(unwritable.exitCode, 1) << unwritable.errorOutput;
}

// One misuse of the tool: a label for test listings, its arguments, and text that its error output
// must contain.
struct ToolFailure {
    const char* label;
    std::vector<std::string> args;  // "@" stands for the test folder
    const char* expectedText;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ToolFailure& c, std::ostream* os) {
    *os << c.label;
}

class RegeditToolFails : public RegeditToolTest,
                         public ::testing::WithParamInterface<ToolFailure> {};

TEST_P(RegeditToolFails, WithAFrenchMessage) {
    testing::writeFile(
        dir_ / "bad.reg",
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\x]\n\"a\"=zz\n");
    std::vector<std::string> args;
    for (const auto& a : GetParam().args) {
        // A leading @ is replaced by the folder path, so @/bad.reg becomes <folder>/bad.reg.
        args.push_back(a.starts_with('@') ? dir_.path().string() + a.substr(1) : a);
    }
    const auto result = regedit(args);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.errorOutput.find(GetParam().expectedText), std::string::npos)
        << result.errorOutput;
    // None of these runs may create or write the HKEY_CURRENT_USER hive.
    EXPECT_FALSE(fs::exists(dir_ / "tovrin" / "registry" / "HKEY_CURRENT_USER.reg"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegeditToolFails,
    ::testing::Values(
        ToolFailure{"NoArguments", {}, "Utilisation"},
        ToolFailure{"UnknownSwitch", {"/x", "@/bad.reg"}, "option inconnue"},
        ToolFailure{"ImportWithoutFile", {"/s"}, "Utilisation"},
        ToolFailure{"ImportMissingFile", {"/s", "@/absent.reg"}, "Impossible de lire"},
        ToolFailure{"ImportBadFile", {"/s", "@/bad.reg"}, "ligne 4"},
        ToolFailure{"ExportWithoutKey", {"/e", "@/out.reg"}, "Utilisation"},
        ToolFailure{
            "ExportMissingKey", {"/e", "@/out.reg", "HKCU\\Software\\Nope"}, "n'existe pas"},
        ToolFailure{"ExportUnknownRoot", {"/e", "@/out.reg", "HKXX\\Software"}, "Racine"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tovrin::platform
