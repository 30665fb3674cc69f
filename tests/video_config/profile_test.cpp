// The whole loop with the real pieces: our GPU plugin's dialog, regedit, the registry
// store and the main window's launch. A game's profile saved here and applied by
// "Utiliser mes reglages" restores what the plugin's dialog held at the save, even
// after the dialog changed it again.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "catalogue/module1.h"
#include "platform/plugins/plugin_loader.h"
#include "platform/processes/process_runner.h"
#include "platform/processes/process_starter.h"
#include "platform/registry/registry_store.h"
#include "tests/support/form5_harness.h"
#include "tests/support/list_input.h"
#include "ui/qt/native.h"

using namespace tovrin;
namespace fs = std::filesystem;
using platform::RegValue;

namespace {

// Spelled here with the full hive name, where gpu_plugin_test spells the same key with HKCU. The
// reads below expect the store to find the plugin's values under this spelling too.
constexpr const char* kKey =
    "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2";

// Reads the file whole, as raw bytes. A file that cannot be opened gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets the plugin's dialog as given, after noting what it showed, and presses OK.
void configure(Form5& form, QString* resolutionShown, int resolution, bool fullScreen) {
    // Captured by copy: the pointer and the two wanted values stay usable inside the handler. The
    // caller's QString is still alive when the dialog opens during the click below.
    testing::onNextModal([=](QWidget* dialog) {
        auto* box = dialog->findChild<QComboBox*>("resolution");
        *resolutionShown = box->currentText();
        box->setCurrentIndex(resolution);
        auto* full = dialog->findChild<QCheckBox*>("fullScreen");
        if (full->isChecked() != fullScreen)
            QTest::mouseClick(full, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
    });
    // Command2 of the video window opens the plugin's dialog, which the handler above reads and
    // sets.
    QTest::mouseClick(form.Command2.widget(), Qt::LeftButton);
}

}  // namespace

class ProfileTest : public QObject {
    Q_OBJECT

private slots:
    void savedProfileIsWhatTheGameStartsWith() {
        testing::Form5Harness h(true);
        const std::string app = h.appFolder();
        qputenv("PATH", "/usr/bin:/bin");
        // Puts the plugin's store under the application folder. This is the same path that the
        // RegistryStore below opens, so both see the same values.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(app + "/config"));
        const std::string emulatorLog = app + "/emulator.log";
        // The fake emulator is told where to write what it received. The test reads that file and
        // its ".registry" companion after the launch.
        qputenv("FAKE_EMULATOR_LOG", QByteArray::fromStdString(emulatorLog));

        // The program's folder as the build lays it out.
        fs::copy_file(TOVRIN_REGEDIT, app + "/regedit");
        fs::copy(TOVRIN_PLUGINS_DIR, app + "/plugins");
        fs::copy_file(TOVRIN_FIXTURES "/fake_epsxe.sh", app + "/epsxe");
        // A two-game catalogue whose emulator is the copied fake script. Row 1 of each list is
        // Vagrant Story, with vagrant.bin as its file.
        testing::writeFile(h.catalogue(),
                           "[config]\nconfig=1\n[exe]\nexe=" + app +
                               "/epsxe\n[nombre_de_jeux]\nnbr=2\n[nom]\nnom1=Ape Escape\n"
                               "nom2=Vagrant Story\n[jeux]\njeux1=" +
                               app + "/ape.bin\njeux2=" + app + "/vagrant.bin\n");

        platform::PosixProcessStarter starter(app);
        platform::RegistryStore registry(app + "/config/tovrin/registry");
        platform::DlopenPluginLoader plugins(app);
        platform::PosixProcessRunner runner(app);
        // Each recording service of the harness forwards to the real one set here, so the plugin,
        // regedit and the launch really run.
        h.starter.real = &starter;
        h.registry.real = &registry;
        h.plugins.real = &plugins;
        h.runner.real = &runner;

        // Configure the second game's plugin, then save its profile.
        Form5& form = h.open();
        QTest::mouseDClick(testing::viewport(form.List1), Qt::LeftButton, {},
                           testing::rowCentre(form.List1, 1));
        // Index 5 of the plugin box is expected to be gpuPeteOpenGL2.dll, which the saved plugin
        // name and the message below confirm.
        form.Combo1.setListIndex(5);
        QString shown;
        // Row 2, full screen, after a fresh install that first showed 640 × 480. The plugin then
        // stores 1024 as ResX.
        configure(form, &shown, 2, true);
        QCOMPARE(shown, QString("640 × 480"));
        QCOMPARE(registry.read(kKey, "ResX"), RegValue::fromDword(1024));

        // Command3 saves the profile. One message names the game and the plugin, and the catalogue
        // records the plugin and the profile file jeux2.reg for game 2.
        QTest::mouseClick(form.Command3.widget(), Qt::LeftButton);
        QCOMPARE(h.dialogs.messages.size(), size_t(1));
        QCOMPARE(h.dialogs.messages[0].text,
                 std::string("Vagrant Story + plugin \"Pete's OpenGL2 Driver 2.8\","
                             "configuration enregistrée"));
        QVERIFY(fs::is_regular_file(app + "/config-jeux/jeux2.reg"));
        QCOMPARE(ReadIni("config_jeux", "pluginjeux2", h.catalogue(), ""),
                 std::string("gpuPeteOpenGL2.dll"));
        QCOMPARE(ReadIni("config_jeux", "configjeux2", h.catalogue(), ""),
                 std::string("jeux2.reg"));

        // The dialog shows the saved values again; change them after the save.
        configure(form, &shown, 0, false);
        QCOMPARE(shown, QString("1024 × 768"));
        QCOMPARE(registry.read(kKey, "ResX"), RegValue::fromDword(640));
        QCOMPARE(registry.read(kKey, "FullScreen"), RegValue::fromDword(0));

        // Back to the main window, and the game with its own settings.
        form.widget()->close();
        QVERIFY(h.mainWindowShown());
        Form1& main = *h.forms.Get<Form1>(ui::FormId::Form1);
        QCOMPARE(main.List1.ListCount(), 2);
        main.List1.setListIndex(1);
        // Check1 asks for the game's own settings, so launching with Command2 applies jeux2.reg
        // before starting the emulator.
        main.Check1.setValue(true);
        QTest::mouseClick(main.Command2.widget(), Qt::LeftButton);

        // The fake emulator writes its log some time after the launch, so the test waits up to 10
        // seconds for the file to appear.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(emulatorLog)), 10000);
        const std::string seen = readAll(emulatorLog);
        QVERIFY2(seen.find("arg:" + app + "/vagrant.bin\n") != std::string::npos, seen.c_str());
        QVERIFY2(seen.find("plugin:\"VideoPlugin\"=\"gpuPeteOpenGL2.dll\"") != std::string::npos,
                 seen.c_str());
        const std::string store = readAll(emulatorLog + ".registry");
        // 0x400 is 1024 and 0x300 is 768: the profile's values, not the 640 the store held just
        // before the launch.
        for (const char* value : {"\"ResX\"=dword:00000400", "\"ResY\"=dword:00000300",
                                  "\"FullScreen\"=dword:00000001"})
            QVERIFY2(store.find(value) != std::string::npos, store.c_str());
        // Neither closing the video window nor launching may add a message.
        QVERIFY(h.dialogs.messages.size() == 1);
        qunsetenv("FAKE_EMULATOR_LOG");
        qunsetenv("XDG_CONFIG_HOME");
    }
};

QTEST_MAIN(ProfileTest)
#include "profile_test.moc"
