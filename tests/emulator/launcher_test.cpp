// What the windows ask of the emulator's side, without windows: the launcher over
// recording services, with the real registry tool, store and runner where the outcome
// depends on them. Wine itself is stood in for by the runner; the real one is in tests/wine.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "catalogue/module1.h"
#include "emulator/gpu_config_codes.h"
#include "emulator/launcher.h"
#include "emulator/plugin_table.h"
#include "emulator/wine_launcher.h"
#include "platform/registry/reg_text_reader.h"
#include "platform/registry/reg_text_writer.h"
#include "tests/support/launcher_fixture.h"
#include "tests/support/recording_services.h"
#include "tests/support/temp_files.h"

namespace fs = std::filesystem;
using namespace tovrin;
using namespace tovrin::emulator;
using platform::RunResult;
using Log = tovrin::testing::Log;
using Outcome = LaunchResult::Outcome;

namespace {

using tovrin::testing::finished;

// Key and value that RegistryReadingStarter reads to learn which video plugin the emulator would
// start with; regwrite() expects the same value written under its short HKCU form.
constexpr const char* kVideoPluginKey = "HKEY_CURRENT_USER\\Software\\epsxe\\config";
// Key where the profile's marker value lands once kProfile is imported, so a test can tell whether
// the import had ended before the emulator was started.
constexpr const char* kOpenGL2Key =
    "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2";
// A minimal registry export with CRLF line ends: one key and one string value. The Wine save test
// compares the decoded export with it byte for byte, so any change here changes that expectation
// too.
constexpr const char* kProfile =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2]\r\n"
    "\"TovrinProfile\"=\"jeux1\"\r\n\r\n";
// Gives game 1 both a plugin and a profile file name. launchWithOwnSettings does nothing without
// both (see GameWithoutAPluginStartsNothing), and regwrite() expects this plugin name.
constexpr const char* kOwnSettings =
    "[config_jeux]\npluginjeux1=gpuPeteOpenGL2.dll\nconfigjeux1=jeux1.reg\n";
// Every refusal of a launch with the game's own settings must begin with this text; the tests
// check this prefix, then a part that differs per case.
constexpr const char* kNotStarted = "Le jeu n'a pas été lancé : ";

// Dereferences without a check, so the index must be one the plugin table holds; the tests only
// use 3, 4 and 5.
const GpuPlugin& plugin(int index) {
    return *pluginAt(index);
}

// A run result with no exit code, for the timed-out, missing and not-executable cases; the error
// text is empty unless given.
RunResult notRun(RunResult::Outcome outcome, std::string error = {}) {
    RunResult result;
    result.outcome = outcome;
    result.error = std::move(error);
    return result;
}

bool startsWith(const std::string& text, const std::string& start) {
    // rfind with a start position of 0 can only match at position 0, so this is a prefix test.
    return text.rfind(start, 0) == 0;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

using tovrin::testing::ScopedEnv;

// A runner that answers as the test says, beneath the recording one.
class AnsweringRunner final : public platform::ProcessRunner {
public:
    // Ignores the program and the timeout and lets the test's function answer from the arguments
    // alone; answer must be set before the first run, since calling an empty std::function throws.
    RunResult run(const std::string&, const std::vector<std::string>& args,
                  std::chrono::milliseconds) override {
        return answer(args);
    }
    std::function<RunResult(const std::vector<std::string>&)> answer;
};

class LauncherTest : public tovrin::testing::LauncherFixture {
protected:
    // Replaces the whole catalogue with a one-game catalogue whose image is app/CD/ape escape.bin.
    // extra is appended as raw text, so a test can add the config_jeux section, give a broken one,
    // or leave it out.
    void writeCatalogue(const std::string& exe, const std::string& extra = "") {
        tovrin::testing::writeFile(catalogue,
                                   "[exe]\nexe=" + exe +
                                       "\n[nombre_de_jeux]\nnbr=1\n[nom]\nnom1=Ape Escape\n"
                                       "[jeux]\njeux1=" +
                                       app + "/CD/ape escape.bin\n" + extra);
    }

    // Makes the folder first because the profile goes into config-jeux, which the fixture does not
    // create.
    void writeProfile(const std::string& text = kProfile) {
        fs::create_directories(app + "/config-jeux");
        tovrin::testing::writeFile(app + "/config-jeux/jeux1.reg", text);
    }

    // The log line expected for setting the plugin; its value matches pluginjeux1 in kOwnSettings.
    std::string regwrite() const {
        return "regwrite HKCU\\Software\\epsxe\\config\\VideoPlugin=gpuPeteOpenGL2.dll REG_SZ";
    }
    std::string import() const {
        // Expected import: the tool in the program folder, its silent flag, then the game's
        // profile; each argument is bracketed on its own in the log.
        return "run " + app + "/regedit [/s] [" + app + "/config-jeux/jeux1.reg]";
    }
    // The image path keeps its space and Linux slashes, because a native emulator is handed it
    // unchanged.
    std::string emulatorStart(const std::string& exe = "/emu/epsxe") const {
        return "start " + exe + " [-nogui] [-loadiso] [" + app + "/CD/ape escape.bin]";
    }
};

// ---- The native emulator ----

TEST_F(LauncherTest, PlainLaunchStartsTheEmulatorOnTheImage) {
    writeCatalogue("/emu/epsxe", kOwnSettings);
    // A plain launch ignores the config_jeux section even though kOwnSettings is present.
    const LaunchResult result = launcher()->launch(1);
    EXPECT_EQ(result.outcome, Outcome::Started);
    EXPECT_EQ(result.message, "");
    // A single line: a plain launch writes no registry value and shows no busy note.
    EXPECT_EQ(log, Log{emulatorStart()});
}

// Plugin, then the import waited for under the busy note, then the emulator.
TEST_F(LauncherTest, OwnSettingsWaitForTheImportBeforeTheEmulator) {
    writeCatalogue("/emu/epsxe", kOwnSettings);
    const LaunchResult result = launcher()->launchWithOwnSettings(1);
    EXPECT_EQ(result.outcome, Outcome::Started);
    // The order is the rule under test: plugin written, busy note, import, idle, and only then the
    // start, so the emulator never starts before the import has ended.
    EXPECT_EQ(log, (Log{regwrite(), "busy Application des réglages vidéo du jeu…", import(), "idle",
                        emulatorStart()}));
}

TEST_F(LauncherTest, GameWithoutAPluginStartsNothing) {
    // First case: no config_jeux section at all; second: a profile but an empty plugin. Both must
    // give NoOwnSettings before anything is written or run.
    for (const std::string extra : {"", "[config_jeux]\nconfigjeux1=jeux1.reg\npluginjeux1=\n"}) {
        writeCatalogue("/emu/epsxe", extra);
        // The fixture's log lives across iterations, so it is emptied before each case.
        log.clear();
        EXPECT_EQ(launcher()->launchWithOwnSettings(1).outcome, Outcome::NoOwnSettings);
        EXPECT_EQ(log, Log{});
    }
}

// However the import fails, the emulator does not start with the settings it has.
TEST_F(LauncherTest, FailedImportStartsNothing) {
    struct Case {
        const char* name;
        RunResult run;
        bool profile;
        std::string expected;
    };
    // Five failures: the tool exits 1 with a profile present, exits 1 with the profile absent (the
    // message then names the missing file), never finishes, is absent, or cannot be executed.
    // expected is only a part of each message.
    const Case cases[] = {
        {"profile refused", finished(1, "regedit : Fichier .reg non valide : ligne 3\n"), true,
         "n'a pas pu être appliqué (code 1) :\nregedit : Fichier .reg non valide : ligne 3\n\n"
         "Ouvrez « Configuration video », enregistrez de nouveau les réglages de ce jeu"},
        {"profile missing", finished(1, "regedit : introuvable\n"), false,
         "le profil vidéo de ce jeu, « " + app + "/config-jeux/jeux1.reg », est introuvable."},
        {"import hangs", notRun(RunResult::Outcome::TimedOut), true,
         "n'a pas terminé en 30 secondes"},
        {"tool missing", notRun(RunResult::Outcome::NotFound, "Programme introuvable"), true,
         "l'outil « regedit », qui applique ses réglages vidéo, est introuvable dans le dossier "
         "du programme (« " +
             app + " »)"},
        {"tool not runnable",
         notRun(RunResult::Outcome::NotExecutable,
                "Programme non exécutable : " + app + "/regedit"),
         true, "n'a pas pu être lancé :\nProgramme non exécutable : " + app + "/regedit"},
    };
    writeCatalogue("/emu/epsxe", kOwnSettings);
    // Declared once outside the loop; each case only replaces its answer.
    AnsweringRunner answering;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whether the profile exists decides between the "refused" and "missing" messages, so it
        // is set per case.
        if (c.profile)
            writeProfile();
        else
            fs::remove(app + "/config-jeux/jeux1.reg");
        // Captures c by reference; c outlives the single launch made in this iteration.
        answering.answer = [&](const std::vector<std::string>&) { return c.run; };
        // Runs go to answering beneath the recording runner, so the import still appears in the
        // log.
        runner.real = &answering;
        log.clear();
        const LaunchResult result = launcher()->launchWithOwnSettings(1);
        EXPECT_EQ(result.outcome, Outcome::NotApplied);
        EXPECT_TRUE(startsWith(result.message, kNotStarted)) << result.message;
        EXPECT_TRUE(contains(result.message, c.expected)) << result.message;
        // The log stops at idle in every case: the busy note is lifted on failure too, and no
        // start line follows.
        EXPECT_EQ(log, (Log{regwrite(), "busy Application des réglages vidéo du jeu…", import(),
                            "idle"}));
    }
}

// The plugin not set, or the emulator not started: the plain launch.
TEST_F(LauncherTest, RegistryOrEmulatorFailureFallsBackToThePlainLaunch) {
    writeProfile();
    // A plain file where the store's folder should be, so the store below it cannot be created and
    // writing the plugin fails.
    tovrin::testing::writeFile(app + "/blocked", "a file where the registry folder should be");
    platform::RegistryStore blocked(app + "/blocked/registry");
    registry.real = &blocked;
    writeCatalogue("/emu/epsxe", kOwnSettings);
    LaunchResult result = launcher()->launchWithOwnSettings(1);
    EXPECT_EQ(result.outcome, Outcome::Started);
    EXPECT_EQ(result.message, "");
    // With the plugin write failed, there is no busy note and no import: the launcher falls back
    // to the plain start and still reports Started with no message.
    EXPECT_EQ(log, (Log{regwrite(), emulatorStart()}));

    // Back to the recording-only registry, so the plugin write succeeds in the second half.
    registry.real = nullptr;
    // A real starter, so starting a program that does not exist really fails.
    platform::PosixProcessStarter realStarter(app);
    starter.real = &realStarter;
    const std::string missing = app + "/absent/epsxe";
    writeCatalogue(missing, kOwnSettings);
    log.clear();
    result = launcher()->launchWithOwnSettings(1);
    EXPECT_EQ(result.outcome, Outcome::EmulatorNotStarted);
    EXPECT_TRUE(
        startsWith(result.message, "Impossible de lancer l'émulateur « " + missing + " » :\n"))
        << result.message;
    // Two start lines: the start with the game's settings fails, then the plain launch it falls
    // back to fails too, so the outcome is EmulatorNotStarted.
    EXPECT_EQ(log, (Log{regwrite(), "busy Application des réglages vidéo du jeu…", import(), "idle",
                        emulatorStart(missing), emulatorStart(missing)}));
}

// Keeps what the registry store held when the emulator was started: what it starts with.
class RegistryReadingStarter final : public platform::ProcessStarter {
public:
    // Keeps a reference, so the store must outlive the starter; RealImportTest declares store
    // before emulator for that reason.
    explicit RegistryReadingStarter(const platform::RegistryStore& store) : store_(store) {}
    platform::StartResult start(const std::string&, const std::vector<std::string>&,
                                platform::WindowStyle) override {
        // Read at the moment of the start, so the values show what the registry held then, not
        // after the launch returned.
        plugin = text(store_.read(kVideoPluginKey, "VideoPlugin"));
        profile = text(store_.read(kOpenGL2Key, "TovrinProfile"));
        // Counted so a test can prove that no start happened at all.
        ++starts;
        platform::StartResult result;
        result.started = true;
        return result;
    }
    std::optional<std::string> plugin;
    std::optional<std::string> profile;
    int starts = 0;

private:
    static std::optional<std::string> text(const std::optional<platform::RegValue>& value) {
        // An absent value, or one asString gives no text for, stays nullopt.
        return value ? value->asString() : std::nullopt;
    }
    const platform::RegistryStore& store_;
};

class RealImportTest : public LauncherTest {
protected:
    // Before each test: the catalogue with own settings, the real store, the real process runner
    // and the registry-reading starter beneath the recording services.
    void SetUp() override {
        writeCatalogue("/emu/epsxe", kOwnSettings);
        registry.real = &store;
        runner.real = &realRunner;
        starter.real = &emulator;
    }
    // Our registry tool, behind a stand-in when one is given.
    void installTool(const std::string& standIn = "") {
        const std::string tool = app + "/regedit";
        fs::copy_file(TOVRIN_REGEDIT, standIn.empty() ? tool : tool + ".real");
        if (standIn.empty()) return;
        tovrin::testing::writeFile(tool, "#!/bin/sh\n" + standIn + "exec \"$0.real\" \"$@\"\n");
        // Makes the script executable so the runner can start it.
        fs::permissions(tool, fs::perms::owner_all);
    }

    // Members are built in declaration order, so XDG_CONFIG_HOME is set before the store, the
    // runner and the starter are built.
    ScopedEnv config{"XDG_CONFIG_HOME", app + "/config"};
    // The test passes only if the real tool writes into this same store, which lies under the
    // XDG_CONFIG_HOME set above.
    platform::RegistryStore store{app + "/config/tovrin/registry"};
    platform::PosixProcessRunner realRunner{app};
    RegistryReadingStarter emulator{store};
};

// On a loaded machine the import outlasts any fixed pause; the emulator still starts
// with the game's settings.
TEST_F(RealImportTest, ImportSlowerThanAFixedPauseStillGivesTheSavedSettings) {
    // Delays the real tool by 1.5 s; a launcher that paused for a fixed time instead of waiting
    // for the import would start the emulator before the profile value existed.
    installTool("sleep 1.5\n");
    writeProfile();
    const LaunchResult result = launcher()->launchWithOwnSettings(1);
    EXPECT_EQ(result.outcome, Outcome::Started) << result.message;
    // ASSERT, so the value checks below only run when exactly one start happened.
    ASSERT_EQ(emulator.starts, 1);
    EXPECT_EQ(emulator.plugin, "gpuPeteOpenGL2.dll");
    // "jeux1" comes only from kProfile, so seeing it at start time proves the import had finished.
    EXPECT_EQ(emulator.profile, "jeux1");
}

TEST_F(RealImportTest, ProfileTheToolRefusesStartsNothing) {
    installTool();
    // present: a file with a value but no key line before it; absent: no file. The real tool
    // refuses both.
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "not a registry file" : "missing");
        if (present)
            writeProfile("Windows Registry Editor Version 5.00\r\n\r\n\"TovrinProfile\"=\"x\"\r\n");
        else
            fs::remove(app + "/config-jeux/jeux1.reg");
        const LaunchResult result = launcher()->launchWithOwnSettings(1);
        EXPECT_EQ(result.outcome, Outcome::NotApplied);
        EXPECT_TRUE(startsWith(result.message, kNotStarted)) << result.message;
        EXPECT_TRUE(contains(result.message, present ? "n'a pas pu être appliqué" : "introuvable"))
            << result.message;
        // Stays 0 across both iterations, since the same starter counts throughout the test.
        EXPECT_EQ(emulator.starts, 0);
        // The refused profile left no trace in the store.
        EXPECT_EQ(store.read(kOpenGL2Key, "TovrinProfile"), std::nullopt);
    }
}

TEST_F(LauncherTest, ConfigureCallsThePluginsDialog) {
    writeCatalogue("/emu/epsxe");
    // nullopt means no problem; the dialog is opened through the loader's GPUconfigure entry in
    // the plugins folder.
    EXPECT_EQ(launcher()->configure(plugin(3)), std::nullopt);
    EXPECT_EQ(log, Log{"plugin plugins/gpuPeteDX6D3D.dll GPUconfigure"});
}

TEST_F(LauncherTest, ConfigureSaysWhichPluginCannotBeOpened) {
    writeCatalogue("/emu/epsxe");
    // A real dlopen loader over app, where no plugin file exists.
    platform::DlopenPluginLoader loader(app);
    plugins.real = &loader;
    const auto problem = launcher()->configure(plugin(5));
    ASSERT_TRUE(problem);
    EXPECT_TRUE(startsWith(*problem,
                           "Le plugin vidéo « Pete's OpenGL2 Driver 2.8 » ne peut pas "
                           "être ouvert :\nle fichier est introuvable."))
        << *problem;
    // The message also names the full path that was looked up.
    EXPECT_TRUE(contains(*problem, app + "/plugins/gpuPeteOpenGL2.dll")) << *problem;
}

TEST_F(LauncherTest, SaveExportsUnderTheBusyNoteThenRecordsTheProfile) {
    writeCatalogue("/emu/epsxe");
    // Game 12 for plugin 4: the file name and both catalogue keys carry the game number, as
    // jeux12.reg, configjeux12 and pluginjeux12.
    EXPECT_EQ(launcher()->saveProfile(plugin(4), 12), std::nullopt);
    // The export runs under the busy note and names the plugin's own registry key as its last
    // argument.
    EXPECT_EQ(log, (Log{"busy Enregistrement des réglages du plugin vidéo…",
                        "run regedit [/e] [" + app +
                            "/config-jeux/jeux12.reg] [HKEY_CURRENT_USER\\Software\\Vision "
                            "Thing\\PSEmu Pro\\GPU\\PeteTNT]",
                        "idle"}));
    // The save itself created the folder; the test never made it.
    EXPECT_TRUE(fs::is_directory(app + "/config-jeux"));
    EXPECT_EQ(ReadIni("config_jeux", "configjeux12", catalogue, ""), "jeux12.reg");
    // The library name recorded is plugin 4's, taken from the plugin table.
    EXPECT_EQ(ReadIni("config_jeux", "pluginjeux12", catalogue, ""), "gpuPeteOpenGL.dll");
}

// Each failed save says what to do and leaves the catalogue as it was.
TEST_F(LauncherTest, FailedSaveRecordsNothing) {
    struct Case {
        const char* name;
        RunResult run;
        std::string expected;
    };
    // "plugin never configured" finishes with the exit code the tool uses for a missing key; the
    // others exit 1, are never found, or time out.
    const Case cases[] = {
        {"plugin never configured", finished(kRegistryToolKeyMissing),
         "Le plugin « Pete's OpenGL2 Driver 2.8 » n'a pas encore de réglages"},
        {"file not written", finished(1, "regedit : disque plein\n"),
         "Le fichier « " + app +
             "/config-jeux/jeux1.reg » n'a pas pu être écrit :\n"
             "regedit : disque plein\n\n"},
        {"tool missing", notRun(RunResult::Outcome::NotFound), "est introuvable"},
        {"tool hangs", notRun(RunResult::Outcome::TimedOut), "à temps"},
    };
    writeCatalogue("/emu/epsxe");
    // Snapshot compared with the catalogue after every case.
    const std::string before = tovrin::testing::readFile(catalogue);
    AnsweringRunner answering;
    runner.real = &answering;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answering.answer = [&](const std::vector<std::string>&) { return c.run; };
        const auto problem = launcher()->saveProfile(plugin(5), 1);
        ASSERT_TRUE(problem);
        EXPECT_TRUE(startsWith(*problem, "Le profil vidéo n'a pas été enregistré.\n\n"));
        EXPECT_TRUE(contains(*problem, c.expected)) << *problem;
        // Byte for byte unchanged: the profile is recorded in the catalogue only after a
        // successful export.
        EXPECT_EQ(tovrin::testing::readFile(catalogue), before);
    }
}

TEST_F(LauncherTest, SaveWithoutAProfileFolderOrACatalogueSaysSo) {
    writeCatalogue("/emu/epsxe");
    // An empty file at the folder's path, so creating the folder fails before anything runs.
    tovrin::testing::writeFile(app + "/config-jeux", "");
    auto problem = launcher()->saveProfile(plugin(5), 1);
    ASSERT_TRUE(problem);
    EXPECT_TRUE(contains(*problem, "« " + app + "/config-jeux » n'a pas pu être créé")) << *problem;
    // Empty log: no busy note and no export when the folder cannot be made.
    EXPECT_EQ(log, Log{});

    fs::remove(app + "/config-jeux");
    // Made while the catalogue is still a file, since launcher() reads it to choose; the catalogue
    // then becomes a folder, so only the final update can fail.
    auto chosen = launcher();
    fs::remove(catalogue);
    fs::create_directory(catalogue);
    problem = chosen->saveProfile(plugin(5), 1);
    ASSERT_TRUE(problem);
    // The export succeeded and only the catalogue update failed, and the message says both.
    EXPECT_TRUE(startsWith(*problem, "Le profil vidéo a été exporté, mais le catalogue « " +
                                         catalogue + " » n'a pas pu être mis à jour"))
        << *problem;
}

// ---- A Windows emulator through Wine ----

// "Z:" and the Linux path, as Wine names a file in a prefix without drives.
std::string linuxOf(const std::string& windowsPath) {
    // Drops the drive letter and colon: "Z:\\tmp\\a.reg" gives "/tmp/a.reg". substr throws if the
    // string is shorter than two characters.
    std::string path = windowsPath.substr(2);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

class WineLauncherTest : public LauncherTest {
protected:
    // The prefix is a folder under app that is never created and has a space in its name; the
    // emulator path also lies under app.
    WineLauncherTest() {
        setup.emulator = app + "/ePSXe/epsxe.exe";
        setup.prefix = app + "/no prefix";
        setup.wine = "/usr/bin/wine";
        writeCatalogue(setup.emulator, kOwnSettings);
    }
    std::unique_ptr<Launcher> wineLauncher() {
        // Built directly, bypassing the choice by file content that launcher() makes.
        return std::make_unique<WineLauncher>(context(), setup);
    }
    std::string wineEmulatorStart() const {
        // The emulator path is passed unchanged as Wine's first argument; the image goes as Z:
        // plus its path with backslashes.
        return "start /usr/bin/wine [" + setup.emulator +
               "] [-nogui] [-loadiso] [Z:" + windowsSlashes(app) + "\\CD\\ape escape.bin]";
    }
    // Takes its argument by value, so the caller's string is left unchanged.
    static std::string windowsSlashes(std::string path) {
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    }

    winemode::Setup setup;
};

TEST_F(WineLauncherTest, PlainLaunchStartsTheEmulatorThroughWine) {
    EXPECT_EQ(wineLauncher()->launch(1).outcome, Outcome::Started);
    EXPECT_EQ(log, Log{wineEmulatorStart()});
}

TEST_F(WineLauncherTest, OwnSettingsAreAppliedInWineBeforeTheEmulator) {
    writeProfile();
    EXPECT_EQ(wineLauncher()->launchWithOwnSettings(1).outcome, Outcome::Started);
    // Exactly four lines: busy, run, idle, start.
    ASSERT_EQ(log.size(), size_t(4));
    EXPECT_EQ(log[0],
              "busy Application des réglages vidéo du jeu dans Wine…\nLe premier démarrage de "
              "Wine peut prendre quelques secondes.");
    // A single silent regedit run inside Wine applies the settings.
    EXPECT_TRUE(startsWith(log[1], "run /usr/bin/wine [regedit] [/S] [")) << log[1];
    // That one run imports two files: a generated videoplugin.reg first, then the game's profile
    // given as a Z: path.
    EXPECT_TRUE(contains(
        log[1], "videoplugin.reg] [Z:" + windowsSlashes(app) + "\\config-jeux\\jeux1.reg]"))
        << log[1];
    EXPECT_EQ(log[2], "idle");
    EXPECT_EQ(log[3], wineEmulatorStart());
}

TEST_F(WineLauncherTest, OwnSettingsThatCannotBeAppliedStartNothing) {
    // No profile has been written yet, so this first attempt is refused as not found.
    const LaunchResult missing = wineLauncher()->launchWithOwnSettings(1);
    EXPECT_EQ(missing.outcome, Outcome::NotApplied);
    EXPECT_TRUE(startsWith(missing.message, kNotStarted)) << missing.message;
    EXPECT_TRUE(contains(missing.message, "introuvable")) << missing.message;

    writeProfile();
    // From here the recording runner answers every run as timed out.
    runner.outcome = RunResult::Outcome::TimedOut;
    log.clear();
    const LaunchResult hung = wineLauncher()->launchWithOwnSettings(1);
    EXPECT_EQ(hung.outcome, Outcome::NotApplied);
    EXPECT_TRUE(startsWith(hung.message, kNotStarted + std::string("Wine devait appliquer")))
        << hung.message;
    // Three lines (busy, run, idle): no start follows the timeout.
    ASSERT_EQ(log.size(), size_t(3));
    EXPECT_EQ(log[2], "idle");

    // A catalogue without config_jeux: nothing to apply and nothing run.
    writeCatalogue(setup.emulator);
    log.clear();
    EXPECT_EQ(wineLauncher()->launchWithOwnSettings(1).outcome, Outcome::NoOwnSettings);
    EXPECT_EQ(log, Log{});
}

// Without Wine nothing runs, and each action says it needs the package.
TEST_F(WineLauncherTest, WithoutWineEveryActionSaysWhatToInstall) {
    // No Wine program at all.
    setup.wine.reset();
    writeProfile();
    const std::string before = tovrin::testing::readFile(catalogue);
    auto launcher = wineLauncher();
    // Both launches give NotApplied with a "cannot be launched" heading rather than kNotStarted.
    for (const LaunchResult& result : {launcher->launch(1), launcher->launchWithOwnSettings(1)}) {
        EXPECT_EQ(result.outcome, Outcome::NotApplied);
        EXPECT_TRUE(startsWith(result.message, "Le jeu ne peut pas être lancé : "))
            << result.message;
    }
    const auto configure = launcher->configure(plugin(5));
    ASSERT_TRUE(configure);
    EXPECT_TRUE(startsWith(*configure, "Les réglages du plugin ne peuvent pas être ouverts : "));
    const auto save = launcher->saveProfile(plugin(5), 1);
    ASSERT_TRUE(save);
    EXPECT_TRUE(startsWith(*save, "Le profil vidéo n'a pas été enregistré : "));
    // launch(1) is called again only for its message; the log check below shows it ran nothing
    // either.
    for (const std::string& message : {launcher->launch(1).message, *configure, *save})
        EXPECT_TRUE(contains(message, "paquet « wine »")) << message;
    EXPECT_EQ(log, Log{});
    // Without Wine the catalogue is not touched by any of the actions.
    EXPECT_EQ(tovrin::testing::readFile(catalogue), before);
}

// The emulator is an ANSI program: an image whose name Wine's code page cannot hold goes by
// Wine's short name, both ways of launching; with no name it can be handed, the user is
// told and Wine runs nothing, not even its registry editor.
TEST_F(WineLauncherTest, ImageOutsideTheCodePageGoesByItsShortNameOrNotAtAll) {
    // An image whose name has characters Wine's code page cannot hold.
    const std::string image = app + "/CD/ファイナルファンタジー.bin";
    tovrin::testing::writeFile(
        catalogue, "[exe]\nexe=" + setup.emulator +
                       "\n[nombre_de_jeux]\nnbr=1\n[nom]\nnom1=FF\n[jeux]\njeux1=" + image + "\n" +
                       kOwnSettings);
    writeProfile();
    // The short name the default shortName in setup yields for this file; both ways of launching
    // must hand this one to the emulator.
    const std::string start = "start /usr/bin/wine [" + setup.emulator +
                              "] [-nogui] [-loadiso] [Z:" + windowsSlashes(app) +
                              "\\CD\\____~UMU.BIN]";
    EXPECT_EQ(wineLauncher()->launch(1).outcome, Outcome::Started);
    EXPECT_EQ(log, Log{start});
    log.clear();
    EXPECT_EQ(wineLauncher()->launchWithOwnSettings(1).outcome, Outcome::Started);
    // Four lines as in OwnSettingsAreAppliedInWineBeforeTheEmulator; the last is the start with
    // the short name.
    ASSERT_EQ(log.size(), size_t(4));
    EXPECT_EQ(log[3], start);

    // Standing in for a short name Wine would not give.
    setup.shortName = [](std::string_view name) { return std::string(name); };
    const std::string told =
        kNotStarted +
        std::string("l'émulateur ne peut pas recevoir le chemin de son image CD, « ") + image +
        " » : des caractères de ce chemin n'existent pas dans la page de code de Windows, et ce "
        "fichier n'a pas de nom court (8.3) pour les remplacer.\n\nRenommez l'image, ou son "
        "dossier, sans ces caractères, puis corrigez le chemin du jeu avec « Modifier les infos de "
        "ce jeu ».";
    for (const bool ownSettings : {false, true}) {
        log.clear();
        const LaunchResult result =
            ownSettings ? wineLauncher()->launchWithOwnSettings(1) : wineLauncher()->launch(1);
        EXPECT_EQ(result.outcome, Outcome::NotApplied);
        EXPECT_EQ(result.message, told);
        // Nothing logged in either mode: the refusal comes before the registry import.
        EXPECT_EQ(log, Log{});
    }
}

// A Linux emulator takes its arguments as they are: nothing changes for it.
TEST_F(LauncherTest, NativeEmulatorGetsTheImageAsItIs) {
    const std::string image = app + "/CD/ファイナルファンタジー.bin";
    tovrin::testing::writeFile(catalogue,
                               "[exe]\nexe=/emu/epsxe\n[nombre_de_jeux]\nnbr=1\n[nom]\nnom1=FF\n"
                               "[jeux]\njeux1=" +
                                   image + "\n" + kOwnSettings);
    const std::string start = "start /emu/epsxe [-nogui] [-loadiso] [" + image + "]";
    EXPECT_EQ(launcher()->launch(1).outcome, Outcome::Started);
    EXPECT_EQ(launcher()->launchWithOwnSettings(1).outcome, Outcome::Started);
    // The raw path both times: the plain start, then the own-settings sequence ending in the same
    // start line.
    EXPECT_EQ(log, (Log{start, regwrite(), "busy Application des réglages vidéo du jeu…", import(),
                        "idle", start}));
}

TEST_F(WineLauncherTest, ConfigureRunsTheHelperAndReadsItsAnswer) {
    // Without the helper beside the program.
    auto problem = wineLauncher()->configure(plugin(5));
    ASSERT_TRUE(problem);
    EXPECT_TRUE(contains(*problem, "« gpuconfig.exe »")) << *problem;

    // Two bytes are enough here; only the file's presence matters.
    tovrin::testing::writeFile(app + "/gpuconfig.exe", "MZ");
    log.clear();
    EXPECT_EQ(wineLauncher()->configure(plugin(5)), std::nullopt);
    // The helper runs through Wine with the plugin's library name as its argument, under the busy
    // note.
    EXPECT_EQ(log,
              (Log{"busy Les réglages du plugin vidéo sont ouverts dans une fenêtre de "
                   "Wine.\nFermez-la pour revenir à la configuration vidéo.",
                   "run /usr/bin/wine [" + app + "/gpuconfig.exe] [gpuPeteOpenGL2.dll]", "idle"}));

    // The helper's missing-library exit code must give the same message as the native loader's
    // missing file.
    runner.exitCode = gpuconfig::kLibraryMissing;
    problem = wineLauncher()->configure(plugin(5));
    ASSERT_TRUE(problem);
    EXPECT_TRUE(startsWith(*problem,
                           "Le plugin vidéo « Pete's OpenGL2 Driver 2.8 » ne peut pas "
                           "être ouvert :\nle fichier est introuvable."))
        << *problem;
}

TEST_F(WineLauncherTest, SaveTakesWinesExportThenRecordsTheProfile) {
    writeCatalogue(setup.emulator);
    // Wine's regedit writes nothing for a key that does not exist.
    const auto problem = wineLauncher()->saveProfile(plugin(5), 1);
    ASSERT_TRUE(problem);
    EXPECT_TRUE(contains(*problem, "n'a pas encore de réglages")) << *problem;
    EXPECT_EQ(ReadIni("config_jeux", "pluginjeux1", catalogue, "?"), "?");

    AnsweringRunner wine;
    // Per the log checked below, the arguments are regedit, /E, then the export's Windows path;
    // the answer writes kProfile there as UTF-16LE, the encoding Windows regedit exports use.
    wine.answer = [](const std::vector<std::string>& args) {
        tovrin::testing::writeFile(linuxOf(args.at(2)), platform::regtext::encodeUtf16Le(kProfile));
        return finished(0);
    };
    runner.real = &wine;
    log.clear();
    EXPECT_EQ(wineLauncher()->saveProfile(plugin(5), 1), std::nullopt);
    EXPECT_EQ(log.front(), "busy Enregistrement des réglages du plugin vidéo depuis Wine…");
    EXPECT_TRUE(contains(log[1], "[regedit] [/E] [")) << log[1];
    // The exported key is the plugin's registry key, given as the last argument.
    EXPECT_TRUE(contains(log[1], "] [" + std::string(kOpenGL2Key) + "]")) << log[1];
    // Decoded back, the saved profile equals kProfile, so the export's text is kept.
    EXPECT_EQ(platform::regtext::decode(tovrin::testing::readFile(app + "/config-jeux/jeux1.reg")),
              kProfile);
    EXPECT_EQ(ReadIni("config_jeux", "configjeux1", catalogue, ""), "jeux1.reg");
    EXPECT_EQ(ReadIni("config_jeux", "pluginjeux1", catalogue, ""), "gpuPeteOpenGL2.dll");
}

// ---- The choice ----

// "MZ", and at 0x3C the offset of "PE\0\0": what makes a file a Windows program.
std::string windowsProgram() {
    // 0x44 is 68 bytes: 0x3C holds 0x40 (64) as the low byte of the offset, and "PE\0\0" fills
    // bytes 64 to 67, the last four; the length constructor keeps the embedded NULs.
    std::string bytes(0x44, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = 0x40;
    bytes.replace(0x40, 4, std::string("PE\0\0", 4));
    return bytes;
}

TEST_F(LauncherTest, TheCataloguesEmulatorChoosesTheLauncher) {
    // PATH leads nowhere, so no wine is found and the Windows program gets a refusal that names
    // Wine.
    ScopedEnv noWine("PATH", "/nonexistent");
    ScopedEnv prefix("WINEPREFIX", app + "/no prefix");
    fs::create_directories(app + "/ePSXe");
    tovrin::testing::writeFile(app + "/ePSXe/ePSXe.exe", windowsProgram());
    // A script at the lower-case name for the native case later on.
    tovrin::testing::writeFile(app + "/ePSXe/epsxe", "#!/bin/sh\n");

    writeCatalogue(app + "/ePSXe/ePSXe.exe");
    // File content makes it a Windows program, so the Wine launcher is chosen and, without Wine,
    // runs nothing.
    const LaunchResult windows = launcher()->launch(1);
    EXPECT_EQ(windows.outcome, Outcome::NotApplied);
    EXPECT_TRUE(contains(windows.message, "Wine")) << windows.message;
    EXPECT_EQ(log, Log{});

    // The name plays no part: a Linux emulator called epsxe.exe is still started natively.
    tovrin::testing::writeFile(app + "/ePSXe/ePSXe.exe", "#!/bin/sh\n");
    EXPECT_EQ(launcher()->launch(1).outcome, Outcome::Started);
    writeCatalogue(app + "/ePSXe/epsxe");
    EXPECT_EQ(launcher()->launch(1).outcome, Outcome::Started);
    EXPECT_EQ(log,
              (Log{emulatorStart(app + "/ePSXe/ePSXe.exe"), emulatorStart(app + "/ePSXe/epsxe")}));
}

}  // namespace
