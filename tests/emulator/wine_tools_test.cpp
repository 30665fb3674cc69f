// What the Wine mode hands to Wine and how it reads Wine's answers, with a runner that
// stands in for Wine. The real Wine is in tests/wine.

#include "emulator/wine_tools.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>

#include "emulator/gpu_config_codes.h"
#include "platform/registry/reg_text_reader.h"
#include "platform/registry/reg_text_writer.h"
#include "tests/support/recording_services.h"
#include "tests/support/temp_files.h"

namespace fs = std::filesystem;
using namespace tovrin;
using namespace tovrin::emulator;
using platform::RunResult;

namespace {

using tovrin::testing::finished;

// Key that goodProfile writes under and that exportProfile is asked to export; the export test
// checks that it reaches regedit unchanged as the last argument.
constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteTNT";

// A prefix without drives: every Linux file is Z: and its path.
std::string linuxOf(const std::string& windowsPath) {
    // Drops the first two characters, the drive letter and colon, and turns backslashes into
    // slashes, so "Z:\\tmp\\a.reg" becomes "/tmp/a.reg". A string shorter than two characters
    // makes substr throw std::out_of_range.
    std::string path = windowsPath.substr(2);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// Wine is never started: each run appends its program, arguments and timeout to three parallel
// vectors, so index i of each describes call i.
class FakeWine final : public platform::ProcessRunner {
public:
    using Handler = std::function<RunResult(const std::vector<std::string>&)>;
    RunResult run(const std::string& program, const std::vector<std::string>& args,
                  std::chrono::milliseconds timeout) override {
        programs.push_back(program);
        calls.push_back(args);
        timeouts.push_back(timeout);
        // With a handler set, its answer is returned as Wine's. Without one, the run reports
        // Finished with exit code 0.
        if (handler) return handler(args);
        RunResult done;
        done.outcome = RunResult::Outcome::Finished;
        done.exitCode = 0;
        return done;
    }
    Handler handler;
    std::vector<std::string> programs;
    std::vector<std::vector<std::string>> calls;
    std::vector<std::chrono::milliseconds> timeouts;
};

class WineTools : public ::testing::Test {
protected:
    // Only the app folder and its config-jeux subfolder are created here. The emulator and prefix
    // paths are just strings stored in setup.
    void SetUp() override {
        app = dir + "/Mon Tovrin";
        fs::create_directories(app + "/config-jeux");
        setup.emulator = dir + "/ePSXe/epsxe.exe";
        setup.prefix = dir + "/no prefix";
        setup.wine = "/usr/bin/wine";
    }

    // The profile is always written as jeux4.reg and overwrites any earlier one, so a case that
    // asks for another name, such as jeux9.reg, finds no file.
    std::string writeProfile(const std::string& bytes) {
        const std::string profile = app + "/config-jeux/jeux4.reg";
        tovrin::testing::writeFile(profile, bytes);
        return profile;
    }

    tovrin::testing::TempFolder folder;
    // This initialiser relies on folder being declared, and therefore constructed, before dir.
    std::string dir = folder.path().string();
    std::string app;
    winemode::Setup setup;
    FakeWine runner;
    // A regedit file in UTF-16LE with one key and one dword value. The export test's "not UTF-16"
    // case writes the same header as plain bytes.
    const std::string goodProfile = platform::regtext::encodeUtf16Le(
        "Windows Registry Editor Version 5.00\r\n\r\n[" + std::string(kKey) +
        "]\r\n\"ResX\"=dword:00000400\r\n\r\n");
};

}  // namespace

TEST_F(WineTools, CommandsGiveWineAbsolutePathsAndOneArgumentEach) {
    // An ISO name with quotes and spaces is passed under drive Z: as the short name FINA~0VH.BIN.
    // A path that already has a drive letter is passed unchanged.
    const Command emulator = winemode::emulatorCommand(setup, "/jeux/Final \"Fantasy\" VII.bin");
    EXPECT_EQ(emulator.program, "/usr/bin/wine");
    EXPECT_EQ(emulator.args, (std::vector<std::string>{setup.emulator, "-nogui", "-loadiso",
                                                       "Z:\\jeux\\FINA~0VH.BIN"}));
    EXPECT_EQ(winemode::emulatorCommand(setup, "C:\\Jeux\\ff7.bin").args.back(),
              "C:\\Jeux\\ff7.bin");

    // Each .reg file becomes its own argument after "regedit /S", and the space in "/x y" stays
    // inside that argument.
    const Command import = winemode::importCommand(setup, {"/tmp/a.reg", "/x y/b.reg"});
    EXPECT_EQ(import.args,
              (std::vector<std::string>{"regedit", "/S", "Z:\\tmp\\a.reg", "Z:\\x y\\b.reg"}));
    const Command exported = winemode::exportCommand(setup, "/tmp/p.reg", kKey);
    EXPECT_EQ(exported.args, (std::vector<std::string>{"regedit", "/E", "Z:\\tmp\\p.reg", kKey}));
    // The helper is run as Wine's program from the given folder and receives only the DLL file
    // name.
    const Command configure = winemode::configureCommand(setup, "/opt/Tovrin", "gpuPeteOpenGL.dll");
    EXPECT_EQ(configure.args,
              (std::vector<std::string>{"/opt/Tovrin/gpuconfig.exe", "gpuPeteOpenGL.dll"}));

    // Outside a UTF-8 locale Wine is started with one, through env, which then becomes Wine.
    setup.locale = "LC_CTYPE=C.UTF-8";
    // With a locale set, env becomes the program: its first argument is the locale assignment,
    // then the wine path. The accented name is kept as it stands rather than shortened, and the
    // readable commandLine says "wine" instead of the full path.
    const Command withLocale = winemode::emulatorCommand(setup, "/jeux/Élan vital.iso");
    EXPECT_EQ(withLocale.program, "/usr/bin/env");
    EXPECT_EQ(withLocale.args,
              (std::vector<std::string>{"LC_CTYPE=C.UTF-8", "/usr/bin/wine", setup.emulator,
                                        "-nogui", "-loadiso", "Z:\\jeux\\Élan vital.iso"}));
    EXPECT_TRUE(withLocale.commandLine.starts_with("LC_CTYPE=C.UTF-8 wine "))
        << withLocale.commandLine;
}

TEST_F(WineTools, TheVideoPluginFileSetsOneStringValue) {
    // The expected text is byte-exact: CRLF line ends, the regedit header, the epsxe config key
    // and one string value.
    EXPECT_EQ(winemode::videoPluginRegText("gpuPeteOpenGL2.dll"),
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\epsxe\\config]\r\n"
              "\"VideoPlugin\"=\"gpuPeteOpenGL2.dll\"\r\n\r\n");
    // Whatever the catalogue holds stays one value of that key.
    const std::string odd = winemode::videoPluginRegText("a\"b\\c.dll\"\r\n[HKEY_CURRENT_USER\\X]");
    platform::regtext::ParseError error;
    const auto operations = platform::regtext::parse(odd, &error);
    ASSERT_TRUE(operations) << error.reason;
    EXPECT_EQ(operations->size(), 2u);  // the key, and its one value
    EXPECT_NE(odd.find("\"VideoPlugin\"=\"a\\\"b\\\\c.dll\\\"[HKEY_CURRENT_USER\\\\X]\"\r\n"),
              std::string::npos)
        << odd;
}

TEST_F(WineTools, SettingsGoInOneRegeditCallPluginFirstAndTheFileIsGoneAfter) {
    const std::string profile = writeProfile(goodProfile);
    std::string pluginFile, pluginText;
    // Expects a single regedit call with four arguments: regedit, /S, the plugin file, then the
    // profile. The plugin file is read inside the call because it is removed before
    // applyGameSettings returns.
    runner.handler = [&](const std::vector<std::string>& args) {
        EXPECT_EQ(args.size(), 4u);
        pluginFile = linuxOf(args[2]);
        pluginText = platform::regtext::decode(tovrin::testing::readFile(pluginFile));
        EXPECT_EQ(linuxOf(args[3]), profile);
        return finished(0,
                        "wine: configuration in '/x' has been updated.\n"
                        "0024:fixme:ntdll:NtQuerySystemInformation info_class 0x9d\n");
    };
    std::string problem;
    EXPECT_TRUE(
        winemode::applyGameSettings(runner, setup, app, "gpuPeteOpenGL.dll", "jeux4.reg", &problem))
        << problem;
    ASSERT_EQ(runner.calls.size(), 1u);
    EXPECT_EQ(runner.programs[0], "/usr/bin/wine");
    EXPECT_EQ(runner.calls[0][0], "regedit");
    EXPECT_EQ(runner.calls[0][1], "/S");
    // The timeout given to the settings import must be kToolTimeout.
    EXPECT_EQ(runner.timeouts[0], winemode::kToolTimeout);
    EXPECT_NE(pluginText.find("\"VideoPlugin\"=\"gpuPeteOpenGL.dll\""), std::string::npos);
    // The folder that held the plugin file is removed as well, not just the file.
    EXPECT_FALSE(fs::exists(fs::path(pluginFile).parent_path()));
}

TEST_F(WineTools, AGameIsNotStartedWithoutItsSettingsApplied) {
    // Whether Wine is reached is recorded in wineRuns. The field told holds a fragment the problem
    // text must contain.
    struct Case {
        const char* name;
        const char* profileName;
        std::string profileBytes;
        RunResult answer;
        bool wineRuns;
        const char* told;
    };
    RunResult hung;
    hung.outcome = RunResult::Outcome::TimedOut;
    RunResult notStarted;
    notStarted.outcome = RunResult::Outcome::NotStarted;
    notStarted.error = "Permission non accordée";
    // The first three cases fail before Wine runs: an empty profile name, a missing file, and
    // content that is not a registry file. The last case exits 0, yet a regedit complaint in the
    // output still counts as failure and is quoted back.
    const Case cases[] = {
        {"no profile name", "", goodProfile, finished(0), false, "est introuvable"},
        {"profile file gone", "jeux9.reg", goodProfile, finished(0), false, "est introuvable"},
        {"profile not a .reg file", "jeux4.reg", "garbage\nmore garbage\n", finished(0), false,
         "n'est pas un fichier de registre valide"},
        {"Wine hangs", "jeux4.reg", goodProfile, hung, true, "n'a pas terminé en 60 secondes"},
        {"Wine cannot start", "jeux4.reg", goodProfile, notStarted, true,
         "Wine n'a pas pu être lancé : Permission non accordée"},
        {"Wine fails", "jeux4.reg", goodProfile, finished(1, "wine: could not load kernel32.dll\n"),
         true, "code 1"},
        {"regedit complains", "jeux4.reg", goodProfile,
         finished(0, "regedit: Unable to open the registry key 'X'.\n"), true,
         "regedit: Unable to open the registry key 'X'."},
    };
    for (const Case& c : cases) {
        // Calls are cleared so that each case counts only its own runs. writeProfile also resets
        // jeux4.reg to this case's bytes.
        runner.calls.clear();
        writeProfile(c.profileBytes);
        // The lambda captures c by reference. This is sound because the handler is only called
        // during this iteration.
        runner.handler = [&](const std::vector<std::string>&) { return c.answer; };
        std::string problem;
        EXPECT_FALSE(winemode::applyGameSettings(runner, setup, app, "gpuPeteOpenGL.dll",
                                                 c.profileName, &problem))
            << c.name;
        EXPECT_EQ(runner.calls.size(), c.wineRuns ? 1u : 0u) << c.name;
        EXPECT_TRUE(problem.starts_with("Le jeu n'a pas été lancé : ")) << problem;
        EXPECT_NE(problem.find(c.told), std::string::npos) << c.name << ": " << problem;
    }
}

TEST_F(WineTools, AProfileIsReplacedOnlyByACompleteExport) {
    const std::string profile = app + "/config-jeux/jeux4.reg";
    struct Case {
        const char* name;
        // When set, these bytes are written to the export path handed to regedit. When empty, no
        // file appears.
        std::optional<std::string> exported;  // what Wine writes; nothing: no file
        int exitCode;
        bool replaced;
    };
    // Only the complete export replaces the profile. The fake always exits 0, so the other exit
    // codes come from exportProfile's own check of the exported file: kRegistryToolKeyMissing when
    // no file was written, and 1 for a file cut to 21 bytes or not in UTF-16.
    const Case cases[] = {
        {"complete", goodProfile, 0, true},
        {"key missing", std::nullopt, kRegistryToolKeyMissing, false},
        {"cut short", goodProfile.substr(0, 21), 1, false},
        {"not UTF-16", "Windows Registry Editor Version 5.00\r\n", 1, false},
    };
    for (const Case& c : cases) {
        // Known bytes are put back before each case, so "old profile" surviving shows that the
        // profile was left untouched.
        tovrin::testing::writeFile(profile, "old profile");
        runner.handler = [&](const std::vector<std::string>& args) {
            EXPECT_EQ(args[0], "regedit");
            EXPECT_EQ(args[1], "/E");
            EXPECT_EQ(args[3], kKey);
            if (c.exported) tovrin::testing::writeFile(linuxOf(args[2]), *c.exported);
            return finished(0, c.exported ? "" : "regedit: Unable to open the registry key.\n");
        };
        const RunResult result = winemode::exportProfile(runner, setup, profile, kKey);
        EXPECT_EQ(result.outcome, RunResult::Outcome::Finished) << c.name;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(tovrin::testing::readFile(profile), c.replaced ? goodProfile : "old profile")
            << c.name;
    }
}

TEST_F(WineTools, TheHelpersExitCodeTellsWhatWentWrong) {
    using Outcome = platform::PluginCall::Outcome;
    // The helper only has to exist. Its two bytes are never run, because the fake stands in for
    // Wine.
    tovrin::testing::writeFile(app + "/gpuconfig.exe", "MZ");
    struct Case {
        int exitCode;
        Outcome outcome;
        const char* reason;
    };
    // Each helper exit code maps to one PluginCall outcome and a reason fragment. Called expects
    // an empty fragment, which any reason contains.
    const Case cases[] = {
        {gpuconfig::kCalled, Outcome::Called, ""},
        {gpuconfig::kLibraryMissing, Outcome::LibraryMissing, "introuvable"},
        {gpuconfig::kLibraryUnloadable, Outcome::LibraryUnloadable, "Windows 32 bits"},
        {gpuconfig::kEntryPointMissing, Outcome::EntryPointMissing, "GPUconfigure"},
    };
    for (const Case& c : cases) {
        runner.handler = [&](const std::vector<std::string>&) { return finished(c.exitCode); };
        const auto result = winemode::configure(runner, setup, app, "plugins/gpuPeteTNT.dll");
        // Here Wine itself worked, so problem stays empty even when the plugin could not be
        // called.
        EXPECT_TRUE(result.problem.empty()) << result.problem;
        EXPECT_EQ(result.call.outcome, c.outcome);
        EXPECT_NE(result.call.reason.find(c.reason), std::string::npos) << result.call.reason;
        // The reported file is the app folder joined with the relative DLL path, while the helper
        // gets only the file name.
        EXPECT_EQ(result.call.file, app + "/plugins/gpuPeteTNT.dll");
    }
    EXPECT_EQ(runner.calls.back(),
              (std::vector<std::string>{app + "/gpuconfig.exe", "gpuPeteTNT.dll"}));
    EXPECT_EQ(runner.timeouts.back(), winemode::kConfigureTimeout);

    // Wine itself failing is no fault of the plugin.
    runner.handler = [](const std::vector<std::string>&) {
        // Exit 1 with a kernel32.dll load failure is reported as a Wine problem that names the
        // wine32:i386 package and the DLL.
        return finished(1, "wine: could not load kernel32.dll, status c0000135\n");
    };
    const auto broken = winemode::configure(runner, setup, app, "plugins/gpuPeteTNT.dll");
    EXPECT_NE(broken.problem.find("wine32:i386"), std::string::npos) << broken.problem;
    EXPECT_NE(broken.problem.find("kernel32.dll"), std::string::npos) << broken.problem;

    // A dialog left open longer than any user would is given up on, and said so.
    runner.handler = [](const std::vector<std::string>&) {
        RunResult hung;
        hung.outcome = RunResult::Outcome::TimedOut;
        return hung;
    };
    // Configure uses kConfigureTimeout. Its message counts minutes, where the settings import
    // counts seconds.
    const auto hung = winemode::configure(runner, setup, app, "plugins/gpuPeteTNT.dll");
    EXPECT_NE(hung.problem.find("n'a pas terminé en 60 minutes"), std::string::npos)
        << hung.problem;
}

TEST_F(WineTools, AMissingHelperIsToldWithoutStartingWine) {
    // No gpuconfig.exe is written in this test, so configure stops before any run. Its message
    // names the helper and a mingw package to install.
    const auto result = winemode::configure(runner, setup, app, "plugins/gpuPeteTNT.dll");
    EXPECT_TRUE(runner.calls.empty());
    EXPECT_NE(result.problem.find("gpuconfig.exe"), std::string::npos);
    EXPECT_NE(result.problem.find("g++-mingw-w64-i686-posix"), std::string::npos);
}

TEST_F(WineTools, OnlyAWindowsEmulatorGoesThroughWine) {
    fs::create_directories(dir + "/ePSXe");
    // The smallest file accepted as a Windows program, 0x84 bytes in all: "MZ" at offset 0, the
    // byte at 0x3C pointing to 0x80, and the "PE\0\0" signature at 0x80.
    std::string pe(0x84, '\0');
    pe.replace(0, 2, "MZ");
    pe[0x3C] = char(0x80);
    pe.replace(0x80, 4, std::string("PE\0\0", 4));
    tovrin::testing::writeFile(dir + "/ePSXe/epsxe.exe", pe);
    // A shell script beside it, which forEmulator must not take for a Windows program.
    tovrin::testing::writeFile(dir + "/ePSXe/epsxe", "#!/bin/sh\n");
    const tovrin::testing::ScopedEnv wineprefix("WINEPREFIX", dir + "/no prefix");
    // The ".." is resolved to dir + "/ePSXe/epsxe.exe", and the prefix is taken from WINEPREFIX.
    const auto windows = winemode::forEmulator(dir + "/ePSXe/../ePSXe/epsxe.exe");
    ASSERT_TRUE(windows);
    EXPECT_EQ(windows->emulator, dir + "/ePSXe/epsxe.exe");
    EXPECT_EQ(windows->prefix, dir + "/no prefix");
    EXPECT_FALSE(winemode::forEmulator(dir + "/ePSXe/epsxe"));
    EXPECT_FALSE(winemode::forEmulator(""));
    // A drive path with no dosdevices under the current prefix gives no setup.
    EXPECT_FALSE(winemode::forEmulator("C:\\ePSXe\\epsxe.exe"));

    // A catalogue written on Windows names the emulator on a drive of the prefix.
    const std::string prefix = dir + "/prefix";
    fs::create_directories(prefix + "/dosdevices");
    fs::create_directories(prefix + "/drive_c/ePSXe");
    // A c: link in dosdevices pointing to drive_c, which forEmulator follows to resolve "C:\\".
    // The expected path is built from the canonical drive_c, since the link and any symlink in the
    // temp path are resolved.
    fs::create_symlink("../drive_c", prefix + "/dosdevices/c:");
    tovrin::testing::writeFile(prefix + "/drive_c/ePSXe/epsxe.exe", pe);
    ::setenv("WINEPREFIX", prefix.c_str(), 1);
    const auto onDriveC = winemode::forEmulator("C:\\ePSXe\\epsxe.exe");
    ASSERT_TRUE(onDriveC);
    EXPECT_EQ(onDriveC->emulator, fs::canonical(prefix + "/drive_c").string() + "/ePSXe/epsxe.exe");
    ::unsetenv("WINEPREFIX");

    // The given context is followed by " : ", and the message names the command in French quotes
    // as « wine ».
    const std::string message = winemode::wineMissing(*windows, "Le jeu ne peut pas être lancé");
    EXPECT_TRUE(message.starts_with("Le jeu ne peut pas être lancé : ")) << message;
    EXPECT_NE(message.find("« wine »"), std::string::npos) << message;
}
