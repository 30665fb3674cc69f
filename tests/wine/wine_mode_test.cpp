// The Wine mode with the real Wine in a throw-away prefix: a stand-in Windows emulator
// that writes down its arguments and what it finds in Wine's registry, a stand-in 32-bit
// GPU plugin whose GPUconfigure stores the settings the test asks for, Wine's regedit and
// our gpuconfig.exe. Each test lays out its own application folder.

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "catalogue/module1.h"
#include "emulator/plugin_table.h"
#include "platform/plugins/plugin_loader.h"
#include "platform/processes/process_killer.h"
#include "platform/processes/process_runner.h"
#include "platform/processes/process_starter.h"
#include "platform/processes/process_table_posix.h"
#include "platform/registry/reg_text_reader.h"
#include "platform/registry/reg_text_writer.h"
#include "platform/wine/wine.h"
#include "tests/support/busy_watch.h"
#include "tests/support/form5_harness.h"
#include "tests/support/list_input.h"
#include "ui/qt/native.h"

using namespace tovrin;
namespace fs = std::filesystem;

namespace {

constexpr int kWineMs = 120000;  // a bound on a cold Wine on a loaded machine, never a measure
constexpr const char* kOpenGL2Key =
    "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2";

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The program's folder as a user with the Windows emulator has it.
struct WineApp {
    explicit WineApp(bool realMainWindow = true)
        : h(realMainWindow), app(h.appFolder()), starter(app), runner(app), plugins(app) {
        h.starter.real = &starter;
        h.runner.real = &runner;
        h.plugins.real = &plugins;
        fs::create_directories(app + "/ePSXe");
        fs::create_directories(app + "/plugins");
        fs::create_directories(app + "/CD");
        fs::copy_file(TOVRIN_WINDOWS_FIXTURES "/epsxe.exe", emulator());
        fs::copy_file(TOVRIN_GPU_CONFIG, app + "/gpuconfig.exe");
        fs::copy_file(TOVRIN_WINDOWS_FIXTURES "/test_gpu_plugin.dll",
                      app + "/plugins/gpuPeteOpenGL2.dll");
    }
    std::string emulator() const { return app + "/ePSXe/epsxe.exe"; }
    std::string log() const { return emulator() + ".log"; }
    void catalogue(const std::string& image, const std::string& extra = "") {
        testing::writeFile(h.catalogue(), "[config]\nconfig=1\n[exe]\nexe=" + emulator() +
                                              "\n[nombre_de_jeux]\nnbr=1\n[nom]\nnom1=Ape "
                                              "Escape\n[jeux]\njeux1=" +
                                              image + "\n" + extra);
    }

    testing::Form5Harness h;
    std::string app;
    platform::PosixProcessStarter starter;
    platform::PosixProcessRunner runner;
    platform::DlopenPluginLoader plugins;
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

bool has(const std::string& log, const std::string& line) {
    for (const std::string& l : lines(log))
        if (l == line) return true;
    return false;
}

// Opens the plugin view for the only game and chooses a plugin.
void choosePlugin(Form5& form, int index) {
    QTest::mouseDClick(testing::viewport(form.List1), Qt::LeftButton, {},
                       testing::rowCentre(form.List1, 0));
    form.Combo1.setListIndex(index);
}

void configure(Form5& form, const char* settings) {
    qputenv("TOVRIN_TEST_PLUGIN_SETTINGS", settings);
    QTest::mouseClick(form.Command2.widget(), Qt::LeftButton);
    qunsetenv("TOVRIN_TEST_PLUGIN_SETTINGS");
}

std::vector<platform::proc::ProcessInfo> windowsEmulators() {
    std::vector<platform::proc::ProcessInfo> found;
    for (const auto& p : platform::proc::listProcesses("/proc"))
        if (p.state != 'Z' && (p.argv0Name == "epsxe.exe" || p.exeName == "epsxe.exe"))
            found.push_back(p);
    return found;
}

}  // namespace

class WineModeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!platform::wine::findWine()) QSKIP("Wine is not installed (Debian package wine)");
        const QByteArray prefix = qgetenv("WINEPREFIX");
        if (prefix.isEmpty() || !fs::is_directory(prefix.toStdString() + "/dosdevices"))
            QSKIP("The shared Wine prefix was not made (CTest fixture wine_prefix_start)");
    }

    void cleanupTestCase() {
        QProcess::execute("wineserver", {"-k"});
        QProcess::execute("wineserver", {"-w"});
    }

    // The image reaches the Windows emulator, an ANSI program as the stand-in is, by a name
    // it can open, whatever the catalogue holds. Wine gives this bare locale code page 1252:
    // its accents pass as they are, other alphabets by Wine's short names.
    void plainLaunch_data() {
        QTest::addColumn<QString>("file");      // made under the application folder
        QTest::addColumn<bool>("windowsPath");  // the catalogue names it as Windows does
        // What the emulator is handed below the application folder, as Wine's `dir /x` shows
        // it; empty when it is the Windows name itself.
        QTest::addColumn<QString>("handed");
        QTest::newRow("blank and quote") << "CD/Final \"Fantasy\" VII.bin" << false << "";
        QTest::newRow("accent and blank") << "CD/Élan vital.iso" << false << "";
        QTest::newRow("catalogue written on Windows") << "CD/ape escape.bin" << true << "";
        QTest::newRow("Japanese") << "CD/ファイナルファンタジー.bin" << false << "CD\\____~UMU.BIN";
        QTest::newRow("Japanese folder, Cyrillic capitals")
            << "CD/ゲーム/Тетрис.bin" << false << "CD\\___~~NWP\\____~QGH.BIN";
        QTest::newRow("Japanese, catalogue written on Windows")
            << "CD/ファイナル.bin" << true << "CD\\____~QH1.BIN";
    }

    void plainLaunch() {
        QFETCH(QString, file);
        QFETCH(bool, windowsPath);
        QFETCH(QString, handed);
        WineApp w;
        const std::string image = w.app + "/" + file.toStdString();
        fs::create_directories(fs::path(image).parent_path());
        testing::writeFile(image, "CD001 " + file.toStdString());
        const std::string prefix = platform::wine::prefix();
        const std::string windowsName = platform::wine::windowsPath(image, prefix);
        const std::string expected = handed.isEmpty() ? windowsName
                                                      : platform::wine::windowsPath(w.app, prefix) +
                                                            "\\" + handed.toStdString();
        w.catalogue(windowsPath ? windowsName : image);

        Form1& form = w.h.start();
        form.List1.setListIndex(0);
        w.h.log.clear();
        QTest::mouseClick(form.Command2.widget(), Qt::LeftButton);

        QCOMPARE(w.h.log.size(), size_t(1));
        // In this bare locale Wine is handed a UTF-8 one through env.
        QVERIFY2(q(w.h.log[0])
                     .endsWith("[LC_CTYPE=C.UTF-8] [/usr/bin/wine] [" + q(w.emulator()) +
                               "] [-nogui] [-loadiso] [" + q(expected) + "]"),
                 w.h.log[0].c_str());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(q(w.log())), kWineMs);
        const std::string seen = testing::readFile(w.log());
        QVERIFY2(seen.starts_with("arg:-nogui\narg:-loadiso\narg:" + expected + "\n"),
                 seen.c_str());
        QVERIFY2(has(seen, "image:found"), seen.c_str());
        QVERIFY2(has(seen, "content:CD001 " + file.toStdString()), seen.c_str());
        QVERIFY(w.h.dialogs.messages.empty());
    }

    // "Configurer", "Enregistrer", the settings changed again, then "Jouer" with the game's
    // own settings: the emulator finds what was saved, and the window drew itself all along.
    void savedProfileWins() {
        WineApp w;
        w.catalogue(w.app + "/CD/ape.bin");
        testing::writeFile(w.app + "/CD/ape.bin", "CD001");

        Form5& form = w.h.open();
        choosePlugin(form, 5);
        configure(form, "ResX=1024,ResY=768,FullScreen=1");
        QVERIFY(w.h.dialogs.messages.empty());
        QTest::mouseClick(form.Command3.widget(), Qt::LeftButton);
        QCOMPARE(w.h.dialogs.messages.size(), size_t(1));
        QCOMPARE(w.h.dialogs.messages[0].text,
                 std::string("Ape Escape + plugin \"Pete's OpenGL2 Driver 2.8\","
                             "configuration enregistrée"));
        QCOMPARE(ReadIni("config_jeux", "pluginjeux1", w.h.catalogue(), ""),
                 std::string("gpuPeteOpenGL2.dll"));

        // Wine's own export: UTF-16 with its byte-order mark, Windows' header and line ends.
        const std::string bytes = testing::readFile(w.app + "/config-jeux/jeux1.reg");
        QVERIFY(bytes.starts_with("\xFF\xFE"));
        const std::string text = platform::regtext::decode(bytes);
        QVERIFY2(text.starts_with("Windows Registry Editor Version 5.00\r\n\r\n[" +
                                  std::string(kOpenGL2Key) + "]\r\n"),
                 text.c_str());
        QVERIFY2(text.find("\"ResX\"=dword:00000400\r\n") != std::string::npos, text.c_str());

        configure(form, "ResX=640,ResY=480,FullScreen=0");
        form.widget()->close();
        Form1& main = *w.h.forms.Get<Form1>(ui::FormId::Form1);
        main.List1.setListIndex(0);
        main.Check1.setValue(true);
        w.h.log.clear();

        testing::BusyWatch watch;
        QTest::mouseClick(main.Command2.widget(), Qt::LeftButton);
        watch.stop();
        // The import was waited for with the event loop running, under a busy window.
        QVERIFY(watch.ticks > 0);
        QVERIFY(watch.busyShown);

        QCOMPARE(w.h.log.size(), size_t(2));
        QVERIFY(q(w.h.log[0]).contains("[regedit] [/S]"));
        QVERIFY(q(w.h.log[1]).contains("[-loadiso]"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(q(w.log())), kWineMs);
        const std::string seen = testing::readFile(w.log());
        for (const char* line :
             {"VideoPlugin:gpuPeteOpenGL2.dll",
              "key:Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2", "value:ResX=1024",
              "value:ResY=768", "value:FullScreen=1", "image:found"})
            QVERIFY2(has(seen, line), seen.c_str());
        QCOMPARE(w.h.dialogs.messages.size(), size_t(1));
    }

    // With the game's own settings too, an image outside Wine's code page reaches the
    // emulator by its short name, after the profile.
    void ownSettingsHandTheShortName() {
        WineApp w;
        const std::string image = w.app + "/CD/ファイナルファンタジー.bin";
        testing::writeFile(image, "CD001 FF");
        w.catalogue(image,
                    "[config_jeux]\npluginjeux1=gpuPeteOpenGL2.dll\nconfigjeux1=jeux1.reg\n");
        fs::create_directories(w.app + "/config-jeux");
        testing::writeFile(w.app + "/config-jeux/jeux1.reg",
                           platform::regtext::encodeUtf16Le(
                               "Windows Registry Editor Version 5.00\r\n\r\n[" +
                               std::string(kOpenGL2Key) + "]\r\n\"ResX\"=dword:00000280\r\n\r\n"));
        const std::string expected =
            platform::wine::windowsPath(w.app, platform::wine::prefix()) + "\\CD\\____~UMU.BIN";

        Form1& form = w.h.start();
        form.List1.setListIndex(0);
        form.Check1.setValue(true);
        w.h.log.clear();
        QTest::mouseClick(form.Command2.widget(), Qt::LeftButton);

        QCOMPARE(w.h.log.size(), size_t(2));
        QVERIFY2(q(w.h.log[1]).endsWith("[-loadiso] [" + q(expected) + "]"), w.h.log[1].c_str());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(q(w.log())), kWineMs);
        const std::string seen = testing::readFile(w.log());
        for (const std::string& line :
             {"arg:" + expected, std::string("image:found"), std::string("content:CD001 FF"),
              std::string("VideoPlugin:gpuPeteOpenGL2.dll"), std::string("value:ResX=640")})
            QVERIFY2(has(seen, line), seen.c_str());
        QVERIFY(w.h.dialogs.messages.empty());
    }

    // A profile that cannot be applied keeps the game from starting with other settings.
    void missingProfileStartsNothing() {
        WineApp w;
        w.catalogue(w.app + "/CD/ape.bin",
                    "[config_jeux]\npluginjeux1=gpuPeteOpenGL2.dll\nconfigjeux1=jeux1.reg\n");
        Form1& form = w.h.start();
        form.List1.setListIndex(0);
        form.Check1.setValue(true);
        w.h.log.clear();
        QTest::mouseClick(form.Command2.widget(), Qt::LeftButton);
        QVERIFY(w.h.log.empty());
        QCOMPARE(w.h.dialogs.messages.size(), size_t(1));
        QVERIFY(q(w.h.dialogs.messages[0].text).startsWith("Le jeu n'a pas été lancé : "));
        QVERIFY(q(w.h.dialogs.messages[0].text).contains("introuvable"));
    }

    // "Configurer" on a plugin that cannot be used says which and why; the form stays usable.
    void pluginNotOpened_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("library");  // what lies in plugins/ under that name
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << 4 << ""
                                 << "le fichier est introuvable";
        QTest::newRow("a Linux library")
            << 2 << TOVRIN_NATIVE_PLUGIN << "bibliothèque Windows 32 bits";
        QTest::newRow("no GPUconfigure")
            << 3 << TOVRIN_WINDOWS_FIXTURES "/test_gpu_plugin_without_configure.dll"
            << "point d'entrée GPUconfigure";
    }

    void pluginNotOpened() {
        QFETCH(int, index);
        QFETCH(QString, library);
        QFETCH(QString, reason);
        WineApp w(false);
        w.catalogue(w.app + "/CD/ape.bin");
        const std::string name = std::string(emulator::pluginAt(index)->libraryName);
        if (!library.isEmpty()) fs::copy_file(library.toStdString(), w.app + "/plugins/" + name);
        Form5& form = w.h.open();
        choosePlugin(form, index);
        configure(form, "ResX=800");
        QCOMPARE(w.h.dialogs.messages.size(), size_t(1));
        const QString text = q(w.h.dialogs.messages[0].text);
        QVERIFY2(text.contains(reason), qPrintable(text));
        QVERIFY2(text.contains(q(w.app + "/plugins/" + name)), qPrintable(text));
        QVERIFY(form.Command3.widget()->isVisible());
    }

    // Without Wine: a clear message naming the package, nothing started, no crash.
    void missingWine() {
        WineApp w;
        w.catalogue(w.app + "/CD/ape.bin", "[config_jeux]\npluginjeux1=gpuPeteOpenGL2.dll\n");
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "/nonexistent");
        Form1& main = w.h.start();
        main.List1.setListIndex(0);
        w.h.log.clear();
        QTest::mouseClick(main.Command2.widget(), Qt::LeftButton);
        main.Check1.setValue(true);
        QTest::mouseClick(main.Command2.widget(), Qt::LeftButton);
        qputenv("PATH", path);
        QVERIFY(w.h.log.empty());
        QCOMPARE(w.h.dialogs.messages.size(), size_t(2));
        for (const auto& message : w.h.dialogs.messages) {
            QVERIFY(q(message.text).startsWith("Le jeu ne peut pas être lancé : "));
            QVERIFY(q(message.text).contains("paquet « wine »"));
            QCOMPARE(message.icon, ui::MsgIcon::Critical);
        }
    }

    void missingWineInVideoConfiguration() {
        WineApp w(false);
        w.catalogue(w.app + "/CD/ape.bin");
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "/nonexistent");
        Form5& form = w.h.open();
        choosePlugin(form, 5);
        w.h.log.clear();
        configure(form, "ResX=800");
        QTest::mouseClick(form.Command3.widget(), Qt::LeftButton);
        qputenv("PATH", path);
        QVERIFY(w.h.log.empty());
        QCOMPARE(w.h.dialogs.messages.size(), size_t(2));
        QVERIFY(q(w.h.dialogs.messages[0].text)
                    .startsWith("Les réglages du plugin ne peuvent pas être ouverts : "));
        QVERIFY(q(w.h.dialogs.messages[1].text)
                    .startsWith("Le profil vidéo n'a pas été enregistré : "));
        for (const auto& message : w.h.dialogs.messages)
            QVERIFY(q(message.text).contains("paquet « wine »"));
        QVERIFY(!fs::exists(w.app + "/config-jeux/jeux1.reg"));
        QCOMPARE(ReadIni("config_jeux", "pluginjeux1", w.h.catalogue(), ""), std::string());
    }

    // The emulator under Wine is a process named after its Windows program: the start-up's
    // KillProcess("epsxe.exe") ends it.
    void killProcessEndsTheWindowsEmulator() {
        WineApp w;
        w.catalogue(w.app + "/CD/ape.bin");
        qputenv("TOVRIN_FAKE_EMULATOR_STAY", "1");
        Form1& form = w.h.start();
        form.List1.setListIndex(0);
        QTest::mouseClick(form.Command2.widget(), Qt::LeftButton);
        qunsetenv("TOVRIN_FAKE_EMULATOR_STAY");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(q(w.log())), kWineMs);
        QVERIFY(!windowsEmulators().empty());

        platform::PosixProcessKiller killer;
        killer.KillProcess("epsxe.exe");
        QTRY_VERIFY_WITH_TIMEOUT(windowsEmulators().empty(), 10000);
    }
};

QTEST_MAIN(WineModeTest)
#include "wine_mode_test.moc"
