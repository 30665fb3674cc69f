// The Windows launcher over recording services and the real registry: the plugin set,
// the profile imported by the program itself before the emulator starts, and the profile
// saved in regedit's format, with the messages the other systems' launchers give.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>

#include "catalogue/module1.h"
#include "emulator/launcher.h"
#include "emulator/plugin_table.h"
#include "platform/processes/process_starter.h"
#include "platform/registry/reg_text_reader.h"
#include "platform/registry/reg_text_writer.h"
#include "platform/registry/windows_registry.h"
#include "tests/support/recording_services.h"
#include "tests/support/temp_files.h"

namespace fs = std::filesystem;
using namespace tovrin;
using namespace tovrin::emulator;
using Log = tovrin::testing::Log;
using Outcome = LaunchResult::Outcome;

namespace {

constexpr const char* kConfigKey = "HKEY_CURRENT_USER\\Software\\epsxe\\config";
constexpr const char* kOpenGL2Key =
    "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2";
// The ResX dword 00000400 is hexadecimal for 1024, the value the import test reads back; the
// accented string checks that the UTF-16 encoding survives the round trip.
constexpr const char* kProfile =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2]\r\n"
    "\"TovrinProfile\"=\"jeux1 élève\"\r\n"
    "\"ResX\"=dword:00000400\r\n\r\n";
// Names game 1's plugin and profile file; without this section launchWithOwnSettings answers
// NoOwnSettings and logs nothing.
constexpr const char* kOwnSettings =
    "[config_jeux]\r\npluginjeux1=gpuPeteOpenGL2.dll\r\nconfigjeux1=jeux1.reg\r\n";
// Every failed-import message starts with this prefix and ends with kSaveAgain.
constexpr const char* kNotStarted = "Le jeu n'a pas été lancé : ";
constexpr const char* kSaveAgain =
    "\n\nOuvrez « Configuration video », enregistrez de nouveau les réglages de ce jeu, puis "
    "relancez-le.";

// Both calls ignore their results, since a key that is already absent is the usual case;
// RegDeleteTreeW clears what lies under each key and RegDeleteKeyW then removes the key if it
// remains.
void forgetKeys() {
    for (const wchar_t* key :
         {L"Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2", L"Software\\epsxe\\config"}) {
        RegDeleteTreeW(HKEY_CURRENT_USER, key);
        RegDeleteKeyW(HKEY_CURRENT_USER, key);
    }
}

// Lets an absent value compare equal to nullopt instead of being dereferenced.
std::optional<std::string> text(const std::optional<platform::RegValue>& value) {
    return value ? value->asString() : std::nullopt;
}

class WindowsLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        forgetKeys();
        // The recording registry forwards to whatever real points at, so a write shows both in the
        // log and in HKCU.
        registry.real = &realRegistry;
    }
    void TearDown() override { forgetKeys(); }

    std::unique_ptr<Launcher> launcher() {
        // The busy callback runs the work synchronously between a "busy" and an "idle" entry, so
        // the log shows exactly where the import ran relative to the registry write and the
        // emulator start.
        return makeLauncher({starter, runner, registry, plugins, app, catalogue,
                             [this](const std::string& text, const std::function<void()>& work) {
                                 log.push_back("busy " + text);
                                 work();
                                 log.push_back("idle");
                             }});
    }

    // One game, jeux1, on the test image; extra is appended as-is, usually the config_jeux
    // section.
    void writeCatalogue(const std::string& extra = "") {
        test::writeFile(platform::pathFromUtf8(catalogue),
                        "[exe]\r\nexe=C:\\ePSXe\\epsxe.exe\r\n[nombre_de_jeux]\r\nnbr=1\r\n"
                        "[nom]\r\nnom1=Ape Escape\r\n[jeux]\r\njeux1=" +
                            image + "\r\n" + extra);
    }

    // As regedit writes its exports: UTF-16LE after its mark.
    void writeProfile(const std::string& text = kProfile) {
        // The temporary folder starts empty, so config-jeux must be made before the profile can be
        // written.
        fs::create_directories(dir / "config-jeux");
        test::writeFile(platform::pathFromUtf8(profile), platform::regtext::encodeUtf16Le(text));
    }

    // The log line the recording starter gives for the emulator started on the image with -nogui
    // and -loadiso.
    std::string emulatorStart() const {
        return "start C:\\ePSXe\\epsxe.exe [-nogui] [-loadiso] [" + image + "]";
    }
    std::string regwrite() const {
        return "regwrite HKCU\\Software\\epsxe\\config\\VideoPlugin=gpuPeteOpenGL2.dll REG_SZ";
    }

    test::TempFolder dir;
    const std::string app = platform::utf8Of(dir.path());
    const std::string catalogue = app + "\\Tovrin.ini";
    const std::string profile = app + "\\config-jeux\\jeux1.reg";
    // Accents in the image path check that UTF-8 names reach the emulator start unchanged.
    const std::string image = app + "\\CD\\Élan épique.bin";
    Log log;
    platform::WindowsRegistry realRegistry;
    tovrin::testing::RecordingStarter starter{log};
    tovrin::testing::RecordingRunner runner{log};
    tovrin::testing::RecordingRegistry registry{log};
    tovrin::testing::RecordingPluginLoader plugins{log};
};

TEST_F(WindowsLauncherTest, PlainLaunchStartsTheEmulatorOnTheImage) {
    writeCatalogue(kOwnSettings);
    // Even with own settings in the catalogue, the plain launch writes no plugin and imports
    // nothing: the log holds the start alone.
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
    // The VideoPlugin write comes first, then the import under the busy window, then the emulator.
    EXPECT_EQ(log, (Log{regwrite(), "busy Application des réglages vidéo du jeu…", "idle",
                        emulatorStart()}));
    EXPECT_EQ(text(realRegistry.read(kConfigKey, "VideoPlugin")), "gpuPeteOpenGL2.dll");
    EXPECT_EQ(text(realRegistry.read(kOpenGL2Key, "TovrinProfile")), "jeux1 élève");
    // Dword 00000400 in the profile is read back as 1024.
    EXPECT_EQ(realRegistry.read(kOpenGL2Key, "ResX"), platform::RegValue::fromDword(1024));
}

TEST_F(WindowsLauncherTest, GameWithoutAPluginStartsNothing) {
    writeCatalogue();
    EXPECT_EQ(launcher()->launchWithOwnSettings(1).outcome, Outcome::NoOwnSettings);
    EXPECT_EQ(log, Log{});
}

// However the import fails, the emulator does not start with the settings it has.
TEST_F(WindowsLauncherTest, ProfileThatCannotBeAppliedStartsNothing) {
    // Each case gives the profile's text, or nullopt for no file, and the prefix its message must
    // start with.
    struct Case {
        const char* name;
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
        // Removed before each case so the missing case cannot find the file a previous case wrote.
        fs::remove(platform::pathFromUtf8(profile));
        if (c.profileText) writeProfile(*c.profileText);
        log.clear();
        const LaunchResult result = launcher()->launchWithOwnSettings(1);
        EXPECT_EQ(result.outcome, Outcome::NotApplied);
        EXPECT_TRUE(result.message.starts_with(c.message)) << result.message;
        EXPECT_TRUE(result.message.ends_with(kSaveAgain)) << result.message;
        // The plugin was written and the import attempted, but no emulator start follows.
        EXPECT_EQ(log, (Log{regwrite(), "busy Application des réglages vidéo du jeu…", "idle"}));
        // A failed import leaves no partial key, even though the key line came before the bad
        // value.
        EXPECT_FALSE(realRegistry.keyExists(kOpenGL2Key));
    }
}

// A registry that refuses every write, as HKCU would to a user without rights to it.
class RefusingRegistry final : public platform::Registry {
public:
    // Fills error, when given, so the launcher has a reason to report.
    bool RegWrite(const std::string&, const std::string&, const std::string&,
                  std::string* error) override {
        if (error) *error = "Accès refusé";
        return false;
    }
};

// The plugin not set, or the emulator not started: the plain launch, as always.
TEST_F(WindowsLauncherTest, RegistryOrEmulatorFailureFallsBackToThePlainLaunch) {
    writeCatalogue(kOwnSettings);
    writeProfile();
    RefusingRegistry refusing;
    registry.real = &refusing;
    // With the plugin write refused, the import is skipped, no busy pair appears, and the plain
    // launch starts the emulator.
    LaunchResult result = launcher()->launchWithOwnSettings(1);
    EXPECT_EQ(result.outcome, Outcome::Started);
    EXPECT_EQ(log, (Log{regwrite(), emulatorStart()}));
    EXPECT_FALSE(realRegistry.keyExists(kOpenGL2Key));

    registry.real = &realRegistry;
    // The real starter cannot find C:\ePSXe\epsxe.exe, so the start after the import fails and the
    // plain launch tries again, which is why the log holds two starts and the outcome is
    // EmulatorNotStarted.
    platform::WindowsProcessStarter realStarter(app);
    starter.real = &realStarter;
    log.clear();
    result = launcher()->launchWithOwnSettings(1);
    EXPECT_EQ(result.outcome, Outcome::EmulatorNotStarted);
    EXPECT_EQ(result.message,
              "Impossible de lancer l'émulateur « C:\\ePSXe\\epsxe.exe » :\n"
              "Programme introuvable : C:\\ePSXe\\epsxe.exe");
    EXPECT_EQ(log, (Log{regwrite(), "busy Application des réglages vidéo du jeu…", "idle",
                        emulatorStart(), emulatorStart()}));
}

TEST_F(WindowsLauncherTest, ConfigureCallsThePluginFromThePluginsFolder) {
    writeCatalogue();
    // Table entry 5 is the OpenGL2 plugin; nullopt means configure succeeded, and the call goes to
    // the library under plugins/.
    EXPECT_EQ(launcher()->configure(*pluginAt(5)), std::nullopt);
    EXPECT_EQ(log, Log{"plugin plugins/gpuPeteOpenGL2.dll GPUconfigure"});
}

TEST_F(WindowsLauncherTest, SaveExportsThePluginsKeyThenRecordsTheProfile) {
    writeCatalogue();
    // The save exports the plugin's existing key, so a value must be there first.
    ASSERT_TRUE(realRegistry.setValue(kOpenGL2Key, "ResX", platform::RegValue::fromDword(1024)));
    EXPECT_EQ(launcher()->saveProfile(*pluginAt(5), 1), std::nullopt);
    EXPECT_EQ(log, (Log{"busy Enregistrement des réglages du plugin vidéo…", "idle"}));
    const std::string bytes = test::readFile(platform::pathFromUtf8(profile));
    // decode turns the UTF-16LE file back into text so the export can be compared with regedit's
    // format.
    EXPECT_EQ(platform::regtext::decode(bytes),
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2]\r\n"
              "\"ResX\"=dword:00000400\r\n\r\n");
    // Only after the file is written are the profile name and plugin recorded for game 1.
    EXPECT_EQ(ReadIni("config_jeux", "configjeux1", catalogue, ""), "jeux1.reg");
    EXPECT_EQ(ReadIni("config_jeux", "pluginjeux1", catalogue, ""), "gpuPeteOpenGL2.dll");
}

// A plugin never configured has no key yet: said as on the other systems, nothing written.
TEST_F(WindowsLauncherTest, SaveOfAPluginWithoutSettingsSaysSo) {
    writeCatalogue();
    // With no key to export, the answer is a message and neither file nor catalogue entry.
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
    // A read-only profile makes the write fail; the attribute is reset before the asserts so the
    // temporary folder can still be deleted if an ASSERT ends the test early.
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
    // The catalogue keeps no reference to a profile that was not written.
    EXPECT_EQ(ReadIni("config_jeux", "configjeux1", catalogue, "---"), "---");
}

}  // namespace
