// The Windows launcher over recording services and the real registry: the plugin set,
// the profile imported by the program itself before the emulator starts, and the profile
// saved in regedit's format, with the messages the other systems' launchers give.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "catalogue/module1.h"
#include "emulator/launcher.h"
#include "emulator/plugin_table.h"
#include "emulator/windows_launcher.h"
#include "platform/files/short_path.h"
#include "platform/processes/process_starter.h"
#include "platform/registry/reg_text_reader.h"
#include "platform/registry/reg_text_writer.h"
#include "platform/registry/registry_win32.h"
#include "tests/support/child_processes_win32.h"
#include "tests/support/launcher_fixture.h"
#include "tests/support/recording_services.h"
#include "tests/support/temp_files.h"

namespace fs = std::filesystem;
using namespace tovrin;
using namespace tovrin::emulator;
using Log = tovrin::testing::Log;
using Outcome = LaunchResult::Outcome;

namespace {

// The emulator's own configuration key; the launcher sets VideoPlugin here before it imports a
// profile.
constexpr const char* kConfigKey = "HKEY_CURRENT_USER\\Software\\epsxe\\config";
constexpr const char* kOpenGL2Key =
    "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2";
// The profile in regedit's text form, with CRLF line ends; the accented value checks that text
// survives the UTF-16LE round trip, and dword 00000400 is 1024.
constexpr const char* kProfile =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2]\r\n"
    "\"TovrinProfile\"=\"jeux1 élève\"\r\n"
    "\"ResX\"=dword:00000400\r\n\r\n";
// The catalogue section that gives game 1 its own settings: the plugin's library and the profile
// file name inside config-jeux.
constexpr const char* kOwnSettings =
    "[config_jeux]\r\npluginjeux1=gpuPeteOpenGL2.dll\r\nconfigjeux1=jeux1.reg\r\n";
// Every NotApplied message begins with kNotStarted and ends with kSaveAgain, which tells the user
// to save the profile again.
constexpr const char* kNotStarted = "Le jeu n'a pas été lancé : ";
constexpr const char* kSaveAgain =
    "\n\nOuvrez « Configuration video », enregistrez de nouveau les réglages de ce jeu, puis "
    "relancez-le.";

// RegDeleteTreeW empties the key and RegDeleteKeyW then removes the key itself; their results are
// ignored, so keys that are already absent are fine.
void forgetKeys() {
    for (const wchar_t* key :
         {L"Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2", L"Software\\epsxe\\config"}) {
        RegDeleteTreeW(HKEY_CURRENT_USER, key);
        RegDeleteKeyW(HKEY_CURRENT_USER, key);
    }
}

// A missing value stays nullopt, so comparing it with an expected string fails visibly instead of
// matching an empty string.
std::optional<std::string> text(const std::optional<platform::RegValue>& value) {
    return value ? value->asString() : std::nullopt;
}

// The fixture's recording registry forwards to the real HKCU, so every test can read back what the
// launcher wrote, and SetUp and TearDown clear the keys around each test.
class WindowsLauncherTest : public tovrin::testing::LauncherFixture {
protected:
    void SetUp() override {
        forgetKeys();
        registry.real = &realRegistry;
    }
    void TearDown() override { forgetKeys(); }

    void writeCatalogue(const std::string& extra = "") {
        // The default emulator path is never created; with the recording starter, plain launches
        // are only logged.
        writeCatalogueFor("C:\\ePSXe\\epsxe.exe", image, extra);
    }

    void writeCatalogueFor(const std::string& emulator, const std::string& imagePath,
                           const std::string& extra = "") {
        // A one-game INI catalogue with CRLF line ends: the emulator, the game count, the name and
        // the image path, followed by any extra sections.
        tovrin::testing::writeFile(platform::pathFromUtf8(catalogue),
                                   "[exe]\r\nexe=" + emulator +
                                       "\r\n[nombre_de_jeux]\r\nnbr=1\r\n"
                                       "[nom]\r\nnom1=Ape Escape\r\n[jeux]\r\njeux1=" +
                                       imagePath + "\r\n" + extra);
    }

    // As regedit writes its exports: UTF-16LE after its mark.
    void writeProfile(const std::string& text = kProfile) {
        // The folder is created first because writeFile does not create it; the path matches
        // configjeux1=jeux1.reg.
        fs::create_directories(dir / "config-jeux");
        tovrin::testing::writeFile(platform::pathFromUtf8(profile),
                                   platform::regtext::encodeUtf16Le(text));
    }

    std::string emulatorStart() const {
        // The recording starter logs "start", the program, then each argument in brackets: -nogui,
        // -loadiso and the image.
        return "start C:\\ePSXe\\epsxe.exe [-nogui] [-loadiso] [" + image + "]";
    }
    std::string regwrite() const {
        // The log line for setting VideoPlugin to the plugin that pluginjeux1 names.
        return "regwrite HKCU\\Software\\epsxe\\config\\VideoPlugin=gpuPeteOpenGL2.dll REG_SZ";
    }

    const std::string profile = app + "\\config-jeux\\jeux1.reg";
    // The accented name stays within Windows-1252, so it can be handed to the emulator as it is.
    const std::string image = app + "\\CD\\Élan épique.bin";
    // Direct access to HKCU, used to check what the launcher left there.
    platform::WindowsRegistry realRegistry;
};

TEST_F(WindowsLauncherTest, PlainLaunchStartsTheEmulatorOnTheImage) {
    // The config_jeux section is present but unused: a plain launch logs only the emulator start.
    writeCatalogue(kOwnSettings);
    const LaunchResult result = launcher()->launch(1);
    EXPECT_EQ(result.outcome, Outcome::Started);
    EXPECT_EQ(log, Log{emulatorStart()});
}

// The plugin, then the profile into the registry, then the emulator; no regedit.exe.
TEST_F(WindowsLauncherTest, OwnSettingsAreInTheRegistryBeforeTheEmulatorStarts) {
    writeCatalogue(kOwnSettings);
    writeProfile();
    const LaunchResult result = launcher()->launchWithOwnSettings(1);
    EXPECT_EQ(result.outcome, Outcome::Started) << result.message;
    // The busy and idle lines bracket the import, which runs inside the program after VideoPlugin
    // is set and before the emulator starts.
    EXPECT_EQ(log, (Log{regwrite(), "busy Application des réglages vidéo du jeu…", "idle",
                        emulatorStart()}));
    EXPECT_EQ(text(realRegistry.read(kConfigKey, "VideoPlugin")), "gpuPeteOpenGL2.dll");
    EXPECT_EQ(text(realRegistry.read(kOpenGL2Key, "TovrinProfile")), "jeux1 élève");
    EXPECT_EQ(realRegistry.read(kOpenGL2Key, "ResX"), platform::RegValue::fromDword(1024));
}

TEST_F(WindowsLauncherTest, GameWithoutAPluginStartsNothing) {
    writeCatalogue();
    // Without a config_jeux entry nothing is attempted, not even the VideoPlugin write.
    EXPECT_EQ(launcher()->launchWithOwnSettings(1).outcome, Outcome::NoOwnSettings);
    EXPECT_EQ(log, Log{});
}

// However the import fails, the emulator does not start with the settings it has.
TEST_F(WindowsLauncherTest, ProfileThatCannotBeAppliedStartsNothing) {
    struct Case {
        const char* name;
        // nullopt means that no profile file exists for this case.
        std::optional<std::string> profileText;
        std::string message;
    };
    const Case cases[] = {
        {"missing", std::nullopt,
         kNotStarted + std::string("le profil vidéo de ce jeu, « ") + profile +
             " », est introuvable." + kSaveAgain},
        {"damaged",
         "Windows Registry Editor Version 5.00\r\n\r\n"
         "[HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2]\r\n"
         "\"ResX\"=dword:zz\r\n",
         kNotStarted + std::string("le profil vidéo de ce jeu, « ") + profile +
             " », n'a pas pu être appliqué :\nFichier .reg non valide : " + profile +
             ", ligne 4 : "},
    };
    writeCatalogue(kOwnSettings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file before each case keeps the "missing" case from finding a profile left
        // by another case.
        fs::remove(platform::pathFromUtf8(profile));
        if (c.profileText) writeProfile(*c.profileText);
        log.clear();
        const LaunchResult result = launcher()->launchWithOwnSettings(1);
        EXPECT_EQ(result.outcome, Outcome::NotApplied);
        EXPECT_TRUE(result.message.starts_with(c.message)) << result.message;
        EXPECT_TRUE(result.message.ends_with(kSaveAgain)) << result.message;
        // VideoPlugin has already been written and the import attempted, but no start follows.
        EXPECT_EQ(log, (Log{regwrite(), "busy Application des réglages vidéo du jeu…", "idle"}));
        // A profile that fails leaves none of its key in the registry.
        EXPECT_FALSE(realRegistry.keyExists(kOpenGL2Key));
    }
}

// A registry that refuses every write, as HKCU would to a user without rights to it.
class RefusingRegistry final : public platform::Registry {
public:
    // Each method fails with the same message, written only when the caller passed an error
    // pointer.
    bool RegWrite(const std::string&, const std::string&, const std::string&,
                  std::string* error) override {
        if (error) *error = "Accès refusé";
        return false;
    }
    bool importFile(const std::filesystem::path&, std::string* error) override {
        if (error) *error = "Accès refusé";
        return false;
    }
    Export exportKey(const std::string&, const std::filesystem::path&,
                     std::string* error) const override {
        if (error) *error = "Accès refusé";
        return Export::Failed;
    }
};

// The plugin not set, or the emulator not started: the plain launch.
TEST_F(WindowsLauncherTest, RegistryOrEmulatorFailureFallsBackToThePlainLaunch) {
    writeCatalogue(kOwnSettings);
    writeProfile();
    RefusingRegistry refusing;
    registry.real = &refusing;
    // The refused VideoPlugin write is still logged; the launcher then skips the import (no busy
    // or idle) and starts plainly.
    LaunchResult result = launcher()->launchWithOwnSettings(1);
    EXPECT_EQ(result.outcome, Outcome::Started);
    EXPECT_EQ(log, (Log{regwrite(), emulatorStart()}));
    EXPECT_FALSE(realRegistry.keyExists(kOpenGL2Key));

    registry.real = &realRegistry;
    // A real starter with no program at C:\ePSXe fails after the import has succeeded.
    platform::WindowsProcessStarter realStarter(app);
    starter.real = &realStarter;
    log.clear();
    result = launcher()->launchWithOwnSettings(1);
    EXPECT_EQ(result.outcome, Outcome::EmulatorNotStarted);
    EXPECT_EQ(result.message,
              "Impossible de lancer l'émulateur « C:\\ePSXe\\epsxe.exe » :\n"
              "Programme introuvable : C:\\ePSXe\\epsxe.exe");
    // Two starts are logged: the launch with own settings, then the plain launch it falls back to,
    // which fails too and gives EmulatorNotStarted.
    EXPECT_EQ(log, (Log{regwrite(), "busy Application des réglages vidéo du jeu…", "idle",
                        emulatorStart(), emulatorStart()}));
}

TEST_F(WindowsLauncherTest, ConfigureCallsThePluginFromThePluginsFolder) {
    writeCatalogue();
    // Success is nullopt; the plugin is called from its relative library path through its
    // GPUconfigure entry.
    EXPECT_EQ(launcher()->configure(*pluginAt(5)), std::nullopt);
    EXPECT_EQ(log, Log{"plugin plugins/gpuPeteOpenGL2.dll GPUconfigure"});
}

TEST_F(WindowsLauncherTest, SaveExportsThePluginsKeyThenRecordsTheProfile) {
    writeCatalogue();
    // The key must exist before saving, or the save reports that the plugin has no settings.
    ASSERT_TRUE(realRegistry.setValue(kOpenGL2Key, "ResX", platform::RegValue::fromDword(1024)));
    EXPECT_EQ(launcher()->saveProfile(*pluginAt(5), 1), std::nullopt);
    // The export runs in the program, so only busy and idle are logged and no regedit command
    // appears.
    EXPECT_EQ(log, (Log{"busy Enregistrement des réglages du plugin vidéo…", "idle"}));
    const std::string bytes = tovrin::testing::readFile(platform::pathFromUtf8(profile));
    // The file is decoded from its UTF-16LE form before comparing, so only the exported text is
    // checked.
    EXPECT_EQ(platform::regtext::decode(bytes),
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2]\r\n"
              "\"ResX\"=dword:00000400\r\n\r\n");
    // Only a successful export records the profile name and the plugin in the catalogue.
    EXPECT_EQ(ReadIni("config_jeux", "configjeux1", catalogue, ""), "jeux1.reg");
    EXPECT_EQ(ReadIni("config_jeux", "pluginjeux1", catalogue, ""), "gpuPeteOpenGL2.dll");
}

// A plugin never configured has no key yet: said as on the other systems, nothing written.
TEST_F(WindowsLauncherTest, SaveOfAPluginWithoutSettingsSaysSo) {
    writeCatalogue();
    // The key was cleared in SetUp, so this plugin has never been configured.
    const auto message = launcher()->saveProfile(*pluginAt(5), 1);
    EXPECT_EQ(message,
              "Le profil vidéo n'a pas été enregistré.\n\nLe plugin « Pete's OpenGL2 Driver 2.8 » "
              "n'a pas encore de réglages.\nCliquez sur « Configurer », validez les réglages du "
              "plugin, puis cliquez de nouveau sur « Enregistrer ».");
    EXPECT_FALSE(fs::exists(platform::pathFromUtf8(profile)));
    EXPECT_EQ(ReadIni("config_jeux", "configjeux1", catalogue, "---"), "---");
}

TEST_F(WindowsLauncherTest, ProfileThatCannotBeWrittenIsToldAndNotRecorded) {
    writeCatalogue();
    ASSERT_TRUE(realRegistry.setValue(kOpenGL2Key, "ResX", platform::RegValue::fromDword(1024)));
    writeProfile();
    // A read-only file makes the export's write fail; the attribute is reset right after the call
    // so the temporary folder can be removed.
    SetFileAttributesW(platform::pathFromUtf8(profile).c_str(), FILE_ATTRIBUTE_READONLY);
    const auto message = launcher()->saveProfile(*pluginAt(5), 1);
    SetFileAttributesW(platform::pathFromUtf8(profile).c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->starts_with("Le profil vidéo n'a pas été enregistré.\n\nLe fichier « " +
                                     profile +
                                     " » n'a pas pu être écrit :\nImpossible d'écrire "
                                     "le fichier " +
                                     profile +
                                     " : Permission denied\n\nVérifiez que le dossier "
                                     "« config-jeux » du programme est accessible en écriture"))
        << *message;
    // A failed write leaves the catalogue without a profile entry.
    EXPECT_EQ(ReadIni("config_jeux", "configjeux1", catalogue, "---"), "---");
}

// A starter that starts for real and keeps what it started, to wait for it.
class WaitingStarter final : public platform::ProcessStarter {
public:
    // Wraps a real Windows starter and keeps the pid of each process it started, so the test can
    // wait for it to end.
    explicit WaitingStarter(std::string appFolder) : real_(std::move(appFolder)) {}
    platform::StartResult start(const std::string& program, const std::vector<std::string>& args,
                                platform::WindowStyle style) override {
        const platform::StartResult result = real_.start(program, args, style);
        // Failed starts add no pid, so the pid count equals the number of real launches.
        if (result.started) pids.push_back(result.pid);
        return result;
    }
    std::vector<int> pids;

private:
    platform::WindowsProcessStarter real_;
};

std::string expectedNoImageName(const std::string& imagePath) {
    // The message shown when the image path has characters outside the code page and no usable
    // ASCII short name.
    return "Le jeu n'a pas été lancé : l'émulateur ne peut pas recevoir le chemin de son image "
           "CD, « " +
           imagePath +
           " » : des caractères de ce chemin n'existent pas dans la page de code de Windows, et "
           "ce fichier n'a pas de nom court (8.3) pour les remplacer.\n\nRenommez l'image, ou son "
           "dossier, sans ces caractères, puis corrigez le chemin du jeu avec « Modifier les "
           "infos de ce jeu ».";
}

// The emulator is an ANSI program. Whatever the image's name, the stand-in, itself an ANSI
// program, opens the very file: by its own name when the code page holds it, else by its
// short name. Both ways of launching.
TEST_F(WindowsLauncherTest, EveryImageReachesTheAnsiEmulator) {
    // The tests run Wine in the C.UTF-8 locale, which gives Windows-1252.
    ASSERT_EQ(GetACP(), 1252u);
    struct Case {
        const char* file;  // under the application folder
        bool asItIs;       // the code page holds the whole path
    };
    // The first path is wholly in Windows-1252, guillemets included; the Japanese and Cyrillic
    // paths can only reach the emulator by their short names.
    const Case cases[] = {
        {"CD\\Élan épique « 2 ».bin", true},
        {"CD\\ファイナルファンタジー.bin", false},
        {"CD\\ゲーム\\Тетрис.iso", false},
    };
    // The emulator is a copy of test_emulator.exe, which writes a log beside itself: its
    // arguments, whether it found the image, and the image's content.
    const std::string emulator = app + "\\ePSXe\\epsxe.exe";
    fs::create_directories(dir.path() / "ePSXe");
    fs::copy_file(
        platform::pathFromUtf8(platform::currentApplication().folder + "\\test_emulator.exe"),
        platform::pathFromUtf8(emulator));
    const fs::path emulatorLog = platform::pathFromUtf8(emulator + ".log");
    writeProfile();
    WaitingStarter realStarter(app);
    starter.real = &realStarter;
    for (const Case& c : cases) {
        for (const bool ownSettings : {false, true}) {
            SCOPED_TRACE(std::string(c.file) + (ownSettings ? ", own settings" : ", plain"));
            const std::string imagePath = app + "\\" + c.file;
            fs::create_directories(platform::pathFromUtf8(imagePath).parent_path());
            // Each image holds its own file name after "CD001 ", so the log proves which file the
            // emulator opened.
            tovrin::testing::writeFile(platform::pathFromUtf8(imagePath),
                                       std::string("CD001 ") + c.file);
            writeCatalogueFor(emulator, imagePath, kOwnSettings);
            // The log is removed first so a log from the previous case is never read.
            fs::remove(emulatorLog);
            realStarter.pids.clear();
            const LaunchResult result =
                ownSettings ? launcher()->launchWithOwnSettings(1) : launcher()->launch(1);
            ASSERT_EQ(result.outcome, Outcome::Started) << result.message;
            ASSERT_EQ(realStarter.pids.size(), size_t(1));
            // The log is read only after the process has ended, when it is complete.
            ASSERT_TRUE(tovrin::testing::waitForEnd(realStarter.pids[0]));

            const std::optional<std::string> shortPath = platform::shortPathName(imagePath);
            ASSERT_TRUE(shortPath);
            // With asItIs = false the launcher is expected to pass the short name, for example an
            // 8.3 form of the katakana name.
            const std::string handed = c.asItIs ? imagePath : *shortPath;
            if (!c.asItIs) {
                // Every byte of the short name has its high bit clear, so it is pure ASCII and
                // survives any ANSI code page.
                EXPECT_TRUE(std::all_of(handed.begin(), handed.end(), [](char ch) {
                    return (ch & 0x80) == 0;
                })) << handed;
            }
            const std::string seen = tovrin::testing::readFile(emulatorLog);
            // Only the prefix is checked: the arguments in order, then the image found and its
            // content.
            EXPECT_TRUE(seen.starts_with("arg:-nogui\narg:-loadiso\narg:" + handed +
                                         "\nimage:found\ncontent:CD001 " + c.file + "\n"))
                << seen;
        }
    }
}

// A volume that keeps no short names gives the long path back; a short name may still hold
// what the code page cannot. Either way the user is told, and nothing is written or started.
TEST_F(WindowsLauncherTest, ImageWithoutAShortNameItCanBeHandedStartsNothing) {
    const std::string imagePath = app + "\\CD\\ファイナルファンタジー.bin";
    fs::create_directories(dir.path() / "CD");
    tovrin::testing::writeFile(platform::pathFromUtf8(imagePath), "CD001");
    writeCatalogueFor("C:\\ePSXe\\epsxe.exe", imagePath, kOwnSettings);
    writeProfile();
    struct Lookup {
        const char* name;
        WindowsLauncher::ShortPathLookup lookup;
    };
    // The first lookup returns the long path, as a volume without 8.3 names does; the second
    // returns a short name that still holds katakana.
    const Lookup lookups[] = {
        {"the long path back", [](const std::string& path) { return path; }},
        {"a short name outside the code page",
         [this](const std::string&) { return app + "\\CD\\ファイナ~1.BIN"; }},
    };
    for (const Lookup& l : lookups) {
        for (const bool ownSettings : {false, true}) {
            SCOPED_TRACE(std::string(l.name) + (ownSettings ? ", own settings" : ", plain"));
            log.clear();
            // The launcher is built directly so that the fixture's lookup can be replaced by the
            // injected one.
            WindowsLauncher launcher(context(), "C:\\ePSXe\\epsxe.exe", l.lookup);
            const LaunchResult result =
                ownSettings ? launcher.launchWithOwnSettings(1) : launcher.launch(1);
            EXPECT_EQ(result.outcome, Outcome::NotApplied);
            EXPECT_EQ(result.message, expectedNoImageName(imagePath));
            // The image check comes before everything else: nothing is logged, and neither key is
            // created.
            EXPECT_EQ(log, Log{});
            EXPECT_FALSE(realRegistry.keyExists(kConfigKey));
            EXPECT_FALSE(realRegistry.keyExists(kOpenGL2Key));
        }
    }
}

// An image that is not there is handed over as the catalogue names it, as any missing image
// is: the emulator says it cannot find it.
TEST_F(WindowsLauncherTest, MissingImageOutsideTheCodePageIsHandedAsItIs) {
    // The image file is never created, so the launcher hands over the catalogue's path unchanged
    // instead of looking for a short name.
    const std::string imagePath = app + "\\CD\\ファイナルファンタジー.bin";
    writeCatalogueFor("C:\\ePSXe\\epsxe.exe", imagePath);
    EXPECT_EQ(launcher()->launch(1).outcome, Outcome::Started);
    EXPECT_EQ(log, Log{"start C:\\ePSXe\\epsxe.exe [-nogui] [-loadiso] [" + imagePath + "]"});
}

}  // namespace
