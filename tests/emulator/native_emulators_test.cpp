// Debian's own emulators, pcsxr and mednafen, driven by the launcher the windows get: stand-in
// program files named as the real ones, private homes, and recording services; the real
// emulators are run by the end-to-end tests.

#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/module1.h"
#include "emulator/emulator_kind.h"
#include "emulator/launcher.h"
#include "emulator/mednafen_launcher.h"
#include "emulator/pcsxr_launcher.h"
#include "emulator/plugin_table.h"
#include "emulator/settings_sheet.h"
#include "platform/processes/process_starter.h"
#include "tests/support/launcher_fixture.h"
#include "tests/support/temp_files.h"

namespace fs = std::filesystem;
using namespace tovrin;
using namespace tovrin::emulator;
using Log = tovrin::testing::Log;
using Outcome = LaunchResult::Outcome;
using tovrin::testing::ScopedEnv;

namespace {

// Substring test used for messages and library names.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A file, with the folders it needs.
void put(const std::string& file, const std::string& bytes) {
    // Makes the parent folders first, so deep paths such as home/.mednafen/firmware take a single
    // call.
    fs::create_directories(fs::path(file).parent_path());
    tovrin::testing::writeFile(file, bytes);
}

// A raw CD sector's first bytes: sync, address, mode 2.
std::string rawSectorStart() {
    // 16 bytes: bytes 0 and 11 stay zero and 1 to 10 become 0xFF, the 12-byte sync; bytes 12 to
    // 14, the address, stay zero; byte 15 holds the mode.
    std::string bytes(16, '\0');
    for (int i = 1; i <= 10; ++i) bytes[i] = '\xFF';
    bytes[15] = 2;
    return bytes;
}

class NativeEmulatorTest : public tovrin::testing::LauncherFixture {
protected:
    void SetUp() override {
        fs::create_directories(app + "/bin");
        fs::create_directories(app + "/CD");
        // The image begins with a raw mode-2 sector header, which is what a mode check reads;
        // "disc" only adds content.
        tovrin::testing::writeFile(imagePath, rawSectorStart() + "disc");
    }

    // A stand-in program file named as the emulator.
    std::string program(const std::string& name) {
        // Only the name and the executable bit matter; the script's content is never relied on.
        const std::string path = app + "/bin/" + name;
        tovrin::testing::writeFile(path, "#!/bin/sh\n");
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    void writeCatalogue(const std::string& exe, const std::string& extra = "") {
        tovrin::testing::writeFile(catalogue, "[exe]\nexe=" + exe +
                                       "\n[nombre_de_jeux]\nnbr=1\n[nom]\nnom1=Ape Escape\n"
                                       "[jeux]\njeux1=" +
                                       imagePath + "\n" + extra);
    }

    // An empty string means the key is absent as well as empty.
    std::string ini(const std::string& section, const std::string& key) {
        return ReadIni(section, key, catalogue, "");
    }

    // homeEnv points HOME into the temporary tree, so each emulator's configuration lives in a
    // private home.
    const std::string imagePath = app + "/CD/ape escape.bin";
    const std::string home = app + "/home";
    ScopedEnv homeEnv{"HOME", home};
    ScopedEnv mednafenHome{"MEDNAFEN_HOME", nullptr};
};

TEST_F(NativeEmulatorTest, KindComesFromTheProgramFileLinksFollowed) {
    const std::string pcsxr = program("pcsxr");
    fs::create_symlink(pcsxr, app + "/bin/psx");
    // A link counts by its target, a path that need not exist counts by its name, and a suffixed
    // name or an empty path gives Other.
    const struct {
        std::string path;
        NativeKind kind;
    } cases[] = {
        {pcsxr, NativeKind::Pcsxr},
        {app + "/bin/psx", NativeKind::Pcsxr},
        {"/usr/games/pcsxr", NativeKind::Pcsxr},
        {program("mednafen"), NativeKind::Mednafen},
        {"/emu/epsxe", NativeKind::Other},
        {program("pcsxr.sh"), NativeKind::Other},
        {"", NativeKind::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(nativeKind(c.path), c.kind) << c.path;
}

// ---- pcsxr ----

class PcsxrTest : public NativeEmulatorTest {
protected:
    // The base SetUp runs first, so the bin folder exists before program() writes into it.
    void SetUp() override {
        NativeEmulatorTest::SetUp();
        exe = program("pcsxr");
        fs::create_directories(pluginFolder);
        fs::create_directories(systemFolder);
    }
    // Writes the configuration where pcsxr keeps it under home; kConfig has an empty PluginsDir.
    void configure(const std::string& text = kConfig) { put(home + "/.pcsxr/pcsxr.cfg", text); }
    // Built directly with the home and system folder, bypassing the choice launcher() makes.
    PcsxrLauncher direct() { return PcsxrLauncher(context(), exe, {home, systemFolder}); }

    static constexpr const char* kConfig =
        "Bios = HLE\nGpu = libDFXVideo.so\nSpu = libDFSound.so\nPluginsDir = \n";
    static constexpr const char* kOwnSettings =
        "[config_jeux]\npluginjeux1=libpeopsxgl.so\nconfigjeux1=jeux1.pcsxr.cfg\n";
    std::string exe;
    const std::string pluginFolder = home + "/.pcsxr/plugins";
    const std::string systemFolder = app + "/psemu";
};

// A pcsxr never configured refuses -nogui: it gets its window once, and makes its
// configuration itself.
TEST_F(PcsxrTest, PlainLaunchRunsTheDiscWithoutItsWindowOnceConfigured) {
    writeCatalogue(exe);
    // No configuration yet, so the first start goes without -nogui.
    EXPECT_EQ(launcher()->launch(1).outcome, Outcome::Started);
    configure();
    EXPECT_EQ(launcher()->launch(1).outcome, Outcome::Started);
    EXPECT_EQ(log, (Log{"start " + exe + " [-cdfile] [" + imagePath + "]",
                        "start " + exe + " [-nogui] [-cdfile] [" + imagePath + "]"}));
    // The launcher never writes the configuration for a plain launch; it is exactly as configure()
    // left it.
    EXPECT_EQ(tovrin::testing::readFile(home + "/.pcsxr/pcsxr.cfg"), kConfig);
}

TEST_F(PcsxrTest, OwnSettingsMakeThePluginAndItsSettingsPcsxrs) {
    // CRLF line ends and no Spu line, to show that only the Gpu value changes.
    configure("Bios = HLE\r\nGpu = libDFXVideo.so\r\nPluginsDir = \r\n");
    // The plugin's current settings file, which the game's profile must replace.
    tovrin::testing::writeFile(pluginFolder + "/gpuPeopsMesaGL.cfg", "ResX = 640\n");
    fs::create_directories(app + "/config-jeux");
    tovrin::testing::writeFile(app + "/config-jeux/jeux1.pcsxr.cfg", "ResX = 320\nResY = 240\n");
    writeCatalogue(exe, kOwnSettings);
    const LaunchResult result = launcher()->launchWithOwnSettings(1);
    EXPECT_EQ(result.outcome, Outcome::Started) << result.message;
    // Only the Gpu value is replaced; the CRLF ends and the other lines stay as they were.
    EXPECT_EQ(tovrin::testing::readFile(home + "/.pcsxr/pcsxr.cfg"),
              "Bios = HLE\r\nGpu = libpeopsxgl.so\r\nPluginsDir = \r\n");
    EXPECT_EQ(tovrin::testing::readFile(pluginFolder + "/gpuPeopsMesaGL.cfg"), "ResX = 320\nResY = 240\n");
    // One start and no busy note: applying the settings is file work, with no program run.
    EXPECT_EQ(log, Log{"start " + exe + " [-nogui] [-cdfile] [" + imagePath + "]"});
}

TEST_F(PcsxrTest, OwnSettingsThatCannotApplyStartNothing) {
    // Three refusals: no configuration, no profile file, and a profile saved for another emulator,
    // whose plugin the message names.
    const struct {
        const char* name;
        bool configured;
        std::string settings;
        std::string expected;
    } cases[] = {
        {"never configured", false, kOwnSettings, "pcsxr n'a pas encore de configuration"},
        {"profile missing", true, kOwnSettings, "est introuvable"},
        {"another emulator's profile", true,
         "[config_jeux]\npluginjeux1=gpuPeteOpenGL2.dll\nconfigjeux1=jeux1.reg\n",
         "« gpuPeteOpenGL2.dll »"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // home is cleared per case, so configured alone decides whether a configuration exists.
        fs::remove_all(home);
        if (c.configured) configure();
        writeCatalogue(exe, c.settings);
        log.clear();
        const LaunchResult result = launcher()->launchWithOwnSettings(1);
        EXPECT_EQ(result.outcome, Outcome::NotApplied);
        EXPECT_TRUE(contains(result.message, c.expected)) << result.message;
        EXPECT_EQ(log, Log{});
        if (c.configured) {
            // On refusal the configuration stays exactly as written.
            EXPECT_EQ(tovrin::testing::readFile(home + "/.pcsxr/pcsxr.cfg"), kConfig);
        }
    }
}

TEST_F(PcsxrTest, SavingCopiesThePluginsSettingsIntoTheGamesProfile) {
    configure();
    writeCatalogue(exe);
    // Display name, library path, settings file name in the plugin folder, library name; the save
    // copies that settings file.
    ListedPlugin gl{"OpenGL Driver 1.78", systemFolder + "/libpeopsxgl.so", "gpuPeopsMesaGL.cfg",
                    "libpeopsxgl.so"};
    auto made = launcher();
    // Never configured: nothing to save yet.
    auto problem = made->saveProfile(gl.view(), 1);
    ASSERT_TRUE(problem);
    EXPECT_TRUE(contains(*problem, "n'a pas encore de réglages")) << *problem;
    EXPECT_EQ(ini("config_jeux", "pluginjeux1"), "");

    tovrin::testing::writeFile(pluginFolder + "/gpuPeopsMesaGL.cfg", "ResX = 800\n");
    // The same launcher object saves once the settings file exists.
    EXPECT_EQ(made->saveProfile(gl.view(), 1), std::nullopt);
    EXPECT_EQ(tovrin::testing::readFile(app + "/config-jeux/jeux1.pcsxr.cfg"), "ResX = 800\n");
    // The catalogue records the profile file and the plugin's library name.
    EXPECT_EQ(ini("config_jeux", "configjeux1"), "jeux1.pcsxr.cfg");
    EXPECT_EQ(ini("config_jeux", "pluginjeux1"), "libpeopsxgl.so");
}

// The GPU plugins of both folders, each file name once, the others left out.
TEST_F(PcsxrTest, TheVideoWindowListsTheGpuPlugins) {
    // Plugin folder: a GPU library, a sound library and an unknown GPU library; system folder: the
    // same GPU library again, another one, and a non-library file.
    for (const std::string name : {"libpeopsxgl.so", "libDFSound.so", "libOwnGpu.so"})
        tovrin::testing::writeFile(pluginFolder + "/" + name, "");
    for (const std::string name : {"libpeopsxgl.so", "libDFXVideo.so", "cfgDFXVideo"})
        tovrin::testing::writeFile(systemFolder + "/" + name, "");
    // Stands in for the loader: libraries with "Sound" in their path answer 4, the rest 2; only
    // the latter are listed.
    plugins.answer = [](const std::string& library, const std::string& entry) {
        EXPECT_EQ(entry, "PSEgetLibType");
        return contains(library, "Sound") ? 4L : 2L;
    };
    configure();
    const std::vector<ListedPlugin> listed = direct().videoPlugins();
    // Three: the sound library and the non-library file are left out, and the duplicate is listed
    // once.
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].displayName, "XVideo Driver 1.17");
    EXPECT_EQ(listed[0].libraryPath, systemFolder + "/libDFXVideo.so");
    // A library without a known display name shows its file name.
    EXPECT_EQ(listed[1].displayName, "libOwnGpu.so");
    EXPECT_EQ(listed[2].displayName, "OpenGL Driver 1.78");
    // The duplicate is taken from the plugin folder rather than the system folder.
    EXPECT_EQ(listed[2].libraryPath, pluginFolder + "/libpeopsxgl.so");
    EXPECT_EQ(listed[2].libraryName, "libpeopsxgl.so");
}

// "Configurer" runs the plugin's dialog program in the plugin folder and waits for it.
TEST_F(PcsxrTest, ConfigureRunsTheDialogProgramInThePluginFolder) {
    ListedPlugin gl{"OpenGL Driver 1.78", systemFolder + "/libpeopsxgl.so", "gpuPeopsMesaGL.cfg",
                    "libpeopsxgl.so"};
    // No dialog program yet: the message names the one expected, and nothing runs.
    auto problem = direct().configure(gl.view());
    ASSERT_TRUE(problem);
    EXPECT_TRUE(contains(*problem, "« cfgpeopsxgl »")) << *problem;
    EXPECT_EQ(log, Log{});

    // home is removed, so configure must create the plugin folder itself.
    fs::remove_all(home);
    tovrin::testing::writeFile(systemFolder + "/cfgpeopsxgl", "#!/bin/sh\n");
    fs::permissions(systemFolder + "/cfgpeopsxgl", fs::perms::owner_all);
    EXPECT_EQ(direct().configure(gl.view()), std::nullopt);
    EXPECT_TRUE(fs::is_directory(pluginFolder));
    // env -C makes the plugin folder the dialog's working folder; the run sits between busy and
    // idle.
    EXPECT_EQ(log, (Log{"busy Les réglages du plugin vidéo sont ouverts dans une autre fenêtre.\n"
                        "Fermez-la pour revenir à la configuration vidéo.",
                        "run /usr/bin/env [-C] [" + pluginFolder + "] [" + systemFolder +
                            "/cfgpeopsxgl] [configure]",
                        "idle"}));
}

TEST_F(PcsxrTest, ConfigLinesKeepTheirBytes) {
    // The matching line's value is replaced in place; a missing final newline stays missing.
    EXPECT_EQ(pcsxr::withConfigValue("A = 1\nGpu = x.so\nB = 2", "Gpu", "y.so"),
              "A = 1\nGpu = y.so\nB = 2");
    // An absent key is appended on a new line ending in a newline.
    EXPECT_EQ(pcsxr::withConfigValue("A = 1", "Gpu", "y.so"), "A = 1\nGpu = y.so\n");
    // GpuX is another key, so Gpu is appended rather than matched.
    EXPECT_EQ(pcsxr::withConfigValue("GpuX = 1\n", "Gpu", "y.so"), "GpuX = 1\nGpu = y.so\n");
    // Spaces around the equals sign are optional; an empty value gives "", an absent key nullopt.
    EXPECT_EQ(pcsxr::configValue("Gpu=a.so\n", "Gpu"), "a.so");
    EXPECT_EQ(pcsxr::configValue("PluginsDir = \n", "PluginsDir"), "");
    EXPECT_EQ(pcsxr::configValue("Spu = a.so\n", "Gpu"), std::nullopt);
}

// ---- mednafen ----

class MednafenTest : public NativeEmulatorTest {
protected:
    void SetUp() override {
        NativeEmulatorTest::SetUp();
        exe = program("mednafen");
    }
    // Only the file's presence is checked, so an empty file is enough.
    void installBios() { put(home + "/.mednafen/firmware/scph5501.bin", ""); }
    std::string ownCue() const { return app + "/mednafen-cd/jeux1/ape escape.cue"; }
    // mednafen is watched for a moment after it starts, under the busy note.
    Log started(const std::string& disc) const {
        // The busy note covers the watch after the start; force_module psx precedes the disc.
        return {"busy Démarrage de mednafen…",
                "start " + exe + " [-force_module] [psx] [" + disc + "]", "idle"};
    }
    // The override file is named after the image's base name.
    std::string overrideFile() const { return home + "/.mednafen/pgconfig/ape escape.psx.cfg"; }

    std::string exe;
};

TEST_F(MednafenTest, WithoutABiosItSaysWhichFileInWhichFolder) {
    writeCatalogue(exe);
    const LaunchResult result = launcher()->launch(1);
    EXPECT_EQ(result.outcome, Outcome::NotApplied);
    // The message lists all three BIOS names with their regions and the firmware folder; nothing
    // runs.
    for (const std::string& part : std::vector<std::string>{
             "« scph5500.bin » (Japon)", "« scph5501.bin » (Amérique du Nord)",
             "« scph5502.bin » (Europe)", "« " + home + "/.mednafen/firmware »"})
        EXPECT_TRUE(contains(result.message, part)) << result.message;
    EXPECT_EQ(log, Log{});
}

// A bare image gets a cue sheet of ours beside a link to it; nothing is written beside it.
TEST_F(MednafenTest, ABareImageIsHandedOverByACueSheetOfOurOwn) {
    installBios();
    writeCatalogue(exe);
    EXPECT_EQ(launcher()->launch(1).outcome, Outcome::Started);
    EXPECT_EQ(log, started(ownCue()));
    // The cue sheet names the link, and its mode comes from the image's mode-2 raw sector header.
    EXPECT_EQ(tovrin::testing::readFile(ownCue()),
              "FILE \"disque.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
    // The link points at the image, so the image is not copied.
    EXPECT_EQ(fs::read_symlink(app + "/mednafen-cd/jeux1/disque.bin"), imagePath);
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(app + "/CD"))
        beside.push_back(entry.path().filename().string());
    // The image's folder holds only the image afterwards.
    EXPECT_EQ(beside, std::vector<std::string>{"ape escape.bin"});

    // The player's own cue sheet, when there is one, is the one handed over.
    tovrin::testing::writeFile(app + "/CD/ape escape.cue", "FILE \"ape escape.bin\" BINARY\n");
    log.clear();
    EXPECT_EQ(launcher()->launch(1).outcome, Outcome::Started);
    EXPECT_EQ(log, started(app + "/CD/ape escape.cue"));
}

// mednafen stopping at once says why only on its output: the player reads it in French,
// for a BIOS which file in which folder.
TEST_F(MednafenTest, ARefusalAtOnceIsToldWithItsReason) {
    installBios();
    writeCatalogue(exe);
    // A real starter, so the script actually runs and its output is read.
    platform::PosixProcessStarter real(app);
    starter.real = &real;
    const struct {
        std::string says;
        std::string expected;
    } cases[] = {
        {"echo \"Error opening file \\\"" + home +
             "/.mednafen/firmware/scph5502.bin\\\": No such file or directory\"",
         "il lui faut, pour ce jeu, le BIOS de la PlayStation « scph5502.bin », dans le dossier "
         "« " +
             home + "/.mednafen/firmware »"},
        {"echo 'Loading...'; echo 'File format is unknown to module \"psx\".'; echo",
         "mednafen s'est arrêté aussitôt (code 255), en disant :\nFile format is unknown to "
         "module \"psx\"."},
    };
    for (const auto& c : cases) {
        // The program is rewritten per case; the exit code 255 reappears in the message.
        tovrin::testing::writeFile(exe, "#!/bin/sh\n" + c.says + "\nexit 255\n");
        const LaunchResult result = launcher()->launch(1);
        EXPECT_EQ(result.outcome, Outcome::EmulatorNotStarted);
        EXPECT_TRUE(contains(result.message, c.expected)) << result.message;
    }
}

TEST_F(MednafenTest, CueSheetModeFollowsTheImage) {
    // 2048 bytes with no sync pattern give MODE1/2048, under the file name given.
    tovrin::testing::writeFile(app + "/plain.iso", std::string(2048, 'x'));
    EXPECT_EQ(mednafen::cueSheetFor(app + "/plain.iso", "disque.iso"),
              "FILE \"disque.iso\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n");
    std::string mode1 = rawSectorStart();
    // The same raw header with mode byte 1 gives MODE1/2352.
    mode1[15] = 1;
    tovrin::testing::writeFile(app + "/raw1.img", mode1);
    EXPECT_TRUE(contains(mednafen::cueSheetFor(app + "/raw1.img", "d.img"), "MODE1/2352"));
}

// "Configurer", "Enregistrer", then the launch with the game's own settings: an override
// file of ours, which a plain launch takes away again.
TEST_F(MednafenTest, OwnSettingsGoIntoAnOverrideFileOfOurs) {
    installBios();
    // The player's own configuration, which must stay untouched.
    put(home + "/.mednafen/mednafen.cfg", "psx.xscale 4.000000\npsx.stretch 0\nvideo.fs 0\n");
    const std::string before = tovrin::testing::readFile(home + "/.mednafen/mednafen.cfg");
    writeCatalogue(exe);
    auto made = launcher();
    const std::vector<ListedPlugin> drivers = made->videoPlugins();
    ASSERT_EQ(drivers.size(), 2u);
    EXPECT_EQ(drivers[0].libraryName, "opengl");
    EXPECT_EQ(drivers[1].libraryName, "softfb");

    // Never configured: nothing to save.
    ASSERT_TRUE(made->saveProfile(drivers[1].view(), 1));

    auto sheet = made->settingsSheet(drivers[1].view());
    ASSERT_TRUE(sheet);
    const std::vector<SheetField> fields = sheet->fields();
    // Six fields, prefilled from the player's configuration: psx.xscale 4.000000 shows as "4".
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[0].value, "softfb");
    EXPECT_EQ(fields[2].value, "4");  // as the player's mednafen.cfg has it
    EXPECT_EQ(fields[3].value, "0");
    // Values in field order; they turn into the override lines checked below.
    EXPECT_EQ(sheet->store({"softfb", "1", "1", "full", "50", "none"}), std::nullopt);
    EXPECT_EQ(made->saveProfile(drivers[1].view(), 1), std::nullopt);
    EXPECT_EQ(ini("config_jeux", "configjeux1"), "jeux1.mednafen.cfg");
    EXPECT_EQ(ini("config_jeux", "pluginjeux1"), "softfb");

    const LaunchResult result = made->launchWithOwnSettings(1);
    EXPECT_EQ(result.outcome, Outcome::Started) << result.message;
    const std::string written = tovrin::testing::readFile(overrideFile());
    // kOwnMark at the very start marks the file as the launcher's own.
    EXPECT_EQ(written.rfind(mednafen::kOwnMark, 0), 0u) << written;
    for (const std::string line : {"video.driver softfb\n", "video.fs 1\n", "psx.xscale 1\n",
                                   "psx.yscale 1\n", "psx.stretch full\n", "psx.scanlines 50\n"})
        EXPECT_TRUE(contains(written, line)) << written;
    // The player's configuration file is left as it was.
    EXPECT_EQ(tovrin::testing::readFile(home + "/.mednafen/mednafen.cfg"), before);

    EXPECT_EQ(made->launch(1).outcome, Outcome::Started);
    // A plain launch removes the marked override again.
    EXPECT_FALSE(fs::exists(overrideFile()));
}

// An override file the player wrote is never replaced nor taken away.
TEST_F(MednafenTest, ThePlayersOwnOverrideFileStays) {
    installBios();
    fs::create_directories(app + "/config-jeux");
    tovrin::testing::writeFile(app + "/config-jeux/jeux1.mednafen.cfg", "video.driver opengl\n");
    put(overrideFile(), "psx.xscale 1\n");
    // The profile exists, but the override already present lacks the mark, so the launch with own
    // settings is refused.
    writeCatalogue(exe, "[config_jeux]\npluginjeux1=opengl\nconfigjeux1=jeux1.mednafen.cfg\n");
    const LaunchResult result = launcher()->launchWithOwnSettings(1);
    EXPECT_EQ(result.outcome, Outcome::NotApplied);
    EXPECT_TRUE(contains(result.message, "qui ne viennent pas de Tovrin")) << result.message;
    EXPECT_EQ(launcher()->launch(1).outcome, Outcome::Started);
    // The plain launch keeps the player's file too.
    EXPECT_EQ(tovrin::testing::readFile(overrideFile()), "psx.xscale 1\n");
    EXPECT_EQ(log, started(ownCue()));
}

// ---- Both ----

TEST_F(NativeEmulatorTest, LeftOverEmulatorsOfTheKindInUseEndTheirWay) {
    const struct {
        std::string exe;
        Log ended;
    } cases[] = {
        {"/emu/epsxe", {"kill epsxe.exe"}},
        {program("pcsxr"), {"kill epsxe.exe", "interrupt pcsxr"}},
        {program("mednafen"), {"kill epsxe.exe", "kill mednafen"}},
    };
    for (const auto& c : cases) {
        writeCatalogue(c.exe);
        Log ended;
        // The killer records each action into ended.
        tovrin::testing::RecordingKiller killer(ended);
        endLeftOverEmulators(killer, catalogue);
        EXPECT_EQ(ended, c.ended) << c.exe;
    }
}

}  // namespace
