// "Jouer" with the real process starter, process runner, registry store and registry
// tool, and a fake emulator that writes down what it was given and what it found in the
// registry.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/processes/process_runner.h"
#include "platform/processes/process_starter.h"
#include "platform/registry/registry_store.h"
#include "tests/support/busy_watch.h"
#include "tests/support/form1_harness.h"
#include "ui/qt/native.h"

using namespace tovrin;
namespace fs = std::filesystem;

namespace {

// Each value breaks one part of the launch in run(): the registry folder, the import tool, its
// speed, the profile file, the import's completion, or the emulator path.
enum class Failure {
    None,
    Registry,
    ImportTool,
    // A registry tool slower than any fixed pause would allow for, as on a loaded machine.
    SlowImport,
    BrokenProfile,
    HungImport,
    Emulator
};

// Expected log lines hold $APP and $EMU because the temporary app folder is known only at run
// time.
QStringList substituted(QStringList lines, const QString& app, const QString& emulator) {
    for (QString& line : lines) line.replace("$APP", app).replace("$EMU", emulator);
    return lines;
}

// Converting to a QStringList lets QCOMPARE print both lists when they differ.
QStringList toQ(const testing::Log& log) {
    QStringList out;
    for (const auto& line : log) out << QString::fromStdString(line);
    return out;
}

// Passes each start on to the real starter and keeps what it answered: a program that
// was refused never ran, however long one would wait for a trace of it.
class OutcomeKeepingStarter final : public platform::ProcessStarter {
public:
    explicit OutcomeKeepingStarter(platform::ProcessStarter& real) : real_(real) {}
    platform::StartResult start(const std::string& program, const std::vector<std::string>& args,
                                platform::WindowStyle style) override {
        platform::StartResult result = real_.start(program, args, style);
        // Each pair records the program and whether the real starter reported it started, in call
        // order.
        outcomes.emplace_back(program, result.started);
        return result;
    }
    std::vector<std::pair<std::string, bool>> outcomes;

private:
    platform::ProcessStarter& real_;
};

}  // namespace

class LaunchTest : public QObject {
    Q_OBJECT

private slots:
    // A "regedit" on PATH, as Wine installs one, that must never be the one started.
    void initTestCase() {
        // The decoy folder goes first on PATH, and its regedit touches "regedit.ran" beside
        // itself. run() checks that file never appears, so the import must use the tool in the app
        // folder.
        QVERIFY(pathFolder_.isValid());
        const std::string planted = pathFolder_.filePath("regedit").toStdString();
        testing::writeFile(planted, "#!/bin/sh\ntouch \"$0.ran\"\n");
        fs::permissions(planted, fs::perms::owner_all);
        qputenv("PATH", pathFolder_.path().toUtf8() + ":" + qgetenv("PATH"));
    }

    // Columns: Check1's state, the row selected, the failure set up, the expected log, whether the
    // emulator must run, whether the profile must reach it, and the prefix of the one expected
    // dialog (empty for none).
    void run_data() {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("row");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("emulatorRuns");
        QTest::addColumn<bool>("profileApplied");
        QTest::addColumn<QString>("message");

        // In log lines each argument is in brackets, so the blank and quotes in the image path
        // stay visible.
        const QString plain = "start $EMU [-nogui] [-loadiso] [$APP/CD/Final \"Fantasy\" VII.bin]";
        const QString regwrite =
            "regwrite HKCU\\Software\\epsxe\\config\\VideoPlugin=gpuPeteOpenGL2.dll REG_SZ";
        const QString import = "run $APP/regedit [/s] [$APP/config-jeux/jeux1.reg]";
        const QString cannotStart = "Impossible de lancer l'émulateur";
        const QString notStarted = "Le jeu n'a pas été lancé : ";

        QTest::newRow("plain") << false << 0 << Failure::None << QStringList{plain} << true << false
                               << "";
        QTest::newRow("own settings") << true << 0 << Failure::None
                                      << QStringList{regwrite, import, plain} << true << true << "";
        // Row 1 has no pluginjeux2, so with Check1 ticked nothing is logged or started, and a
        // critical message is shown.
        QTest::newRow("own settings, game without plugin")
            << true << 1 << Failure::None << QStringList{} << false << false
            << "Il ni pas de réglages personnalisés pour ce jeu ";
        // When the plugin value cannot be written, the import is skipped and the game starts plain
        // without a dialog.
        QTest::newRow("registry not writable: plain launch")
            << true << 0 << Failure::Registry << QStringList{regwrite, plain} << true << false
            << "";
        // A game started with the settings of the game before is what the import is for
        // to prevent: when it cannot be done, nothing starts.
        QTest::newRow("import tool missing: nothing starts")
            << true << 0 << Failure::ImportTool << QStringList{regwrite, import} << false << false
            << notStarted;
        QTest::newRow("import slower than a fixed pause")
            << true << 0 << Failure::SlowImport << QStringList{regwrite, import, plain} << true
            << true << "";
        QTest::newRow("profile the tool refuses: nothing starts")
            << true << 0 << Failure::BrokenProfile << QStringList{regwrite, import} << false
            << false << notStarted;
        QTest::newRow("import hangs: nothing starts")
            << true << 0 << Failure::HungImport << QStringList{regwrite, import} << false << false
            << notStarted;
        // With own settings, the missing emulator is logged as started twice, against once in the
        // plain row below.
        QTest::newRow("emulator missing, own settings")
            << true << 0 << Failure::Emulator << QStringList{regwrite, import, plain, plain}
            << false << false << cannotStart;
        QTest::newRow("emulator missing, plain")
            << false << 0 << Failure::Emulator << QStringList{plain} << false << false
            << cannotStart;
    }

    void run() {
        QFETCH(bool, ticked);
        QFETCH(int, row);
        QFETCH(Failure, failure);
        QFETCH(QStringList, calls);
        QFETCH(bool, emulatorRuns);
        QFETCH(bool, profileApplied);
        QFETCH(QString, message);

        testing::Form1Harness h;
        const std::string app = h.appFolder();
        // The registry store's root below defaults under this config folder.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(app + "/config"));
        const std::string emulatorLog = app + "/emulator.log";
        // The fake emulator's log path is passed through this variable; the test later reads that
        // file.
        qputenv("FAKE_EMULATOR_LOG", QByteArray::fromStdString(emulatorLog));

        // A blank and an accent in the emulator's path, a quote in the image's: both
        // must reach the emulator as they are.
        fs::create_directories(app + "/Mon émulateur");
        std::string emulator = app + "/Mon émulateur/fake epsxe";
        fs::copy_file(TOVRIN_FIXTURES "/fake_epsxe.sh", emulator);
        // The fixture stays under "fake epsxe" while the catalogue points at a name that never
        // exists.
        if (failure == Failure::Emulator) emulator = app + "/Mon émulateur/absent epsxe";
        if (failure == Failure::SlowImport) {
            fs::copy_file(TOVRIN_REGEDIT, app + "/regedit.real");
            // The wrapper sleeps 1.5 s, then runs the real tool with the same arguments, so the
            // launch must wait for the tool itself.
            testing::writeFile(app + "/regedit", "#!/bin/sh\nsleep 1.5\nexec \"$0.real\" \"$@\"\n");
            fs::permissions(app + "/regedit", fs::perms::owner_all);
        } else if (failure != Failure::ImportTool) {
            fs::copy_file(TOVRIN_REGEDIT, app + "/regedit");
        }
        fs::create_directories(app + "/config-jeux");
        testing::writeFile(
            app + "/config-jeux/jeux1.reg",
            failure == Failure::BrokenProfile
                ? "Windows Registry Editor Version 5.00\r\n\r\n\"TovrinProfile\"=\"sans clé\"\r\n"
                : "Windows Registry Editor Version 5.00\r\n\r\n"
                  "[HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2]\r\n"
                  "\"TovrinProfile\"=\"jeux1\"\r\n\r\n");
        testing::writeFile(
            h.catalogue(),
            "[config]\nconfig=1\n[exe]\nexe=" + emulator +
                "\n[nombre_de_jeux]\nnbr=2\n[nom]\nnom1=Final Fantasy VII\nnom2=Ape Escape\n"
                "[jeux]\njeux1=" +
                app + "/CD/Final \"Fantasy\" VII.bin\njeux2=" + app +
                "/CD/ape.bin\n[config_jeux]\npluginjeux1=gpuPeteOpenGL2.dll\n"
                "configjeux1=jeux1.reg\n");

        platform::PosixProcessStarter realStarter(app);
        OutcomeKeepingStarter starter(realStarter);
        fs::path registryRoot = app + "/config/tovrin/registry";
        if (failure == Failure::Registry) {
            // A plain file where a parent folder would be keeps the registry store from creating
            // its folder.
            testing::writeFile(app + "/blocked", "a file where the registry folder should be");
            registryRoot = app + "/blocked/registry";
        }
        platform::RegistryStore registry(registryRoot);
        platform::PosixProcessRunner runner(app);
        h.starter.real = &starter;
        h.registry.real = &registry;
        // The harness runner then answers TimedOut without running anything, standing for an
        // import that never ends.
        if (failure == Failure::HungImport)
            h.runner.outcome = platform::RunResult::Outcome::TimedOut;
        else
            h.runner.real = &runner;

        Form1& form = h.start();
        form.List1.setListIndex(row);
        form.Check1.setValue(ticked);
        h.log.clear();
        // Whether the windows went on drawing, under a busy note, while the click waited.
        testing::BusyWatch watch;
        QTest::mouseClick(form.Command2.widget(), Qt::LeftButton);
        watch.stop();

        QCOMPARE(toQ(h.log),
                 substituted(calls, QString::fromStdString(app), QString::fromStdString(emulator)));
        if (message.isEmpty()) {
            QVERIFY(h.dialogs.messages.empty());
        } else {
            // The dialog text only has to start with the expected prefix, since notStarted ends in
            // ": " followed by more detail.
            QCOMPARE(h.dialogs.messages.size(), size_t(1));
            QVERIFY(QString::fromStdString(h.dialogs.messages[0].text).startsWith(message));
            QCOMPARE(h.dialogs.messages[0].icon, ui::MsgIcon::Critical);
        }

        int emulatorStarts = 0;
        for (const auto& [program, started] : starter.outcomes) {
            // Only starts of the emulator path that the real starter accepted are counted; the
            // bool adds 0 or 1.
            if (program == emulator) emulatorStarts += started;
        }
        if (!emulatorRuns) {
            // Every start is over when the click returns, and none of the emulator took.
            QCOMPARE(emulatorStarts, 0);
            QVERIFY(!QFile::exists(QString::fromStdString(emulatorLog)));
            return;
        }
        QCOMPARE(emulatorStarts, 1);
        // The emulator runs on its own, so its log may appear only after the click has returned.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(emulatorLog)), 10000);
        const std::string seen = testing::readFile(emulatorLog);
        const std::string args =
            "arg:-nogui\narg:-loadiso\narg:" + app + "/CD/Final \"Fantasy\" VII.bin\n";
        // rfind at position 0 is a prefix test: the three arguments must come first and unchanged.
        // On failure the whole log is printed.
        QVERIFY2(seen.rfind(args, 0) == 0, seen.c_str());
        const bool pluginSeen =
            seen.find("plugin:\"VideoPlugin\"=\"gpuPeteOpenGL2.dll\"") != std::string::npos;
        const bool profileSeen =
            seen.find("profile:\"TovrinProfile\"=\"jeux1\"") != std::string::npos;
        // The plugin reaches the emulator only when Check1 is ticked and the registry store could
        // write.
        QCOMPARE(pluginSeen, ticked && failure != Failure::Registry);
        QCOMPARE(profileSeen, profileApplied);
        QVERIFY(!QFile::exists(pathFolder_.filePath("regedit.ran")));
        if (failure == Failure::SlowImport) {
            // During the 1.5 s import the event loop must have kept ticking and shown the busy
            // note.
            QVERIFY(watch.ticks > 0);
            QVERIFY(watch.busyShown);
        }
    }

private:
    // The decoy PATH folder lives as long as the test object, so it stays on PATH across every row
    // of run().
    QTemporaryDir pathFolder_;
};

QTEST_MAIN(LaunchTest)
#include "launch_test.moc"
