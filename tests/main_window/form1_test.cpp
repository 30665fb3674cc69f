// The main window: start-up in each state of the catalogue, the blinking "Config"
// button, ending running emulators, the preview through real clicks, and the launch.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/processes/process_killer.h"
#include "platform/processes/process_starter.h"
#include "platform/registry/registry_store.h"
#include "tests/support/form1_harness.h"
#include "tests/support/form1_messages.h"
#include "tests/support/list_input.h"
#include "tests/support/mouse_input.h"
#include "ui/qt/native.h"

using namespace tovrin;
using Harness = tovrin::testing::Form1Harness;
using tovrin::testing::rowCentre;
using tovrin::testing::viewport;
using tovrin::testing::writeFile;

namespace {

using Message = tovrin::testing::ScriptedDialogs::Message;
using tovrin::testing::kDamaged;
using tovrin::testing::kNoOwnSettings;
using tovrin::testing::kNotConfigured;

// Treats a pid as gone when its /proc stat file can no longer be read, or when the process state
// is 'Z', a zombie that has exited but has not been reaped.
bool processGone(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The state letter sits two characters after the last ')', since the command name in
    // parentheses may itself hold ')' or blanks. For example, "812 (a) b) Z 1" gives close at
    // index 9 and state 'Z' at index 11.
    const auto close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

}  // namespace

class Form1Test : public QObject {
    Q_OBJECT

private slots:
    // Each row is one catalogue state. "damaged" expects the damaged message, the Dialog form
    // loaded and the main window hidden. "notConfigured" expects its own message and a disabled
    // list. "killed" expects the one "kill epsxe.exe" log entry.
    void startUp_data() {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("notConfigured");
        QTest::addColumn<bool>("killed");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("configBlinks");
        QTest::addColumn<bool>("menusEnabled");

        const QStringList none;
        // With no file written at all, the catalogue counts as damaged, and the Config button
        // blinks.
        QTest::newRow("no catalogue")
            << false << "" << true << false << false << none << true << false;
        QTest::newRow("config 0") << true << "[config]\nconfig=0\n"
                                  << false << true << false << none << true << false;
        // CRLF line endings, empty values and a blank after "[exe]" still read as an ordinary
        // config 0 file.
        QTest::newRow("minimal file by hand")
            << true << "[config]\r\nconfig=0\r\n[isos]\r\ndir=\r\n[exe] \r\nexe=\r\n"
            << false << true << false << none << true << false;
        // Config 2 is taken as configured: emulators are ended, names listed, menus enabled, and
        // the Config button does not blink.
        QTest::newRow("config 2")
            << true << "[config]\nconfig=2\n[nombre_de_jeux]\nnbr=1\n[nom]\nnom1=Tekken 3\n"
            << false << false << true << QStringList{"Tekken 3"} << false << true;
        // A config value that is not a number, or is empty, gives a damaged catalogue rather than
        // a not-configured one.
        QTest::newRow("config letters") << true << "[config]\nconfig=oui\n"
                                        << true << false << false << none << true << false;
        QTest::newRow("config empty") << true << "[config]\nconfig=\n"
                                      << true << false << false << none << true << false;
        QTest::newRow("config 1, nbr 0") << true << "[config]\nconfig=1\n[nombre_de_jeux]\nnbr=0\n"
                                         << false << false << true << none << false << true;
        // Emulators are still ended here, so the kill comes before the missing count is found to
        // be damaged.
        QTest::newRow("config 1 without nbr") << true << "[config]\nconfig=1\n"
                                              << true << false << true << none << false << true;
        // 40000 is above 32767, the largest signed 16-bit integer, and the row expects a damaged
        // catalogue after emulators are ended.
        QTest::newRow("count beyond 16 bits")
            << true << "[config]\nconfig=1\n[nombre_de_jeux]\nnbr=40000\n"
            << true << false << true << none << false << true;
        // A missing nom2 still yields a row, as an empty string, so list positions stay aligned
        // with game numbers.
        QTest::newRow("three games, one without a name")
            << true
            << "[config]\nconfig=1\n[nombre_de_jeux]\nnbr=3\n[nom]\nnom1=Final Fantasy "
               "VII\nnom3=Vagrant Story\n"
            << false << false << true << QStringList{"Final Fantasy VII", "", "Vagrant Story"}
            << false << true;
    }

    void startUp() {
        QFETCH(bool, withFile);
        QFETCH(QString, ini);
        QFETCH(bool, damaged);
        QFETCH(bool, notConfigured);
        QFETCH(bool, killed);
        QFETCH(QStringList, rows);
        QFETCH(bool, configBlinks);
        QFETCH(bool, menusEnabled);

        Harness h;
        if (withFile) writeFile(h.catalogue(), ini.toStdString());
        Form1& form = h.start();

        std::vector<Message> expected;
        if (notConfigured) expected.push_back(kNotConfigured);
        if (damaged) expected.push_back(kDamaged);
        // When both apply, the not-configured message comes before the damaged one.
        QCOMPARE(h.dialogs.messages, expected);
        QCOMPARE(h.log, killed ? testing::Log{"kill epsxe.exe"} : testing::Log{});

        QCOMPARE(form.List1.ListCount(), int(rows.size()));
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(QString::fromStdString(form.List1.List(i)), rows[i]);
        // The first row is selected whenever the list has rows; an empty list has no selection
        // (-1).
        QCOMPARE(form.List1.ListIndex(), rows.isEmpty() ? -1 : 0);
        QCOMPARE(form.List1.Enabled(), !notConfigured);

        QCOMPARE(form.Command1.Visible(), configBlinks);
        QCOMPARE(form.Timer1.Enabled(), configBlinks);
        QCOMPARE(form.Timer1.Interval(), 500);
        QCOMPARE(form.m_ajout.Enabled(), menusEnabled);
        QCOMPARE(form.m_configvideo.Enabled(), menusEnabled);

        QCOMPARE(h.forms.IsLoaded(ui::FormId::Dialog), damaged);
        QCOMPARE(form.Visible(), !damaged);
        QCOMPARE(form.Height(), 6210);
    }

    // A configured catalogue whose emulator kill fails is handled exactly like a damaged one:
    // message, blinking Config, disabled add menu, Dialog form loaded.
    void failureWhileEndingEmulatorsIsADamagedCatalogue() {
        Harness h;
        h.killer.fail = true;
        writeFile(h.catalogue(), "[config]\nconfig=1\n[nombre_de_jeux]\nnbr=1\n");
        Form1& form = h.start();
        QCOMPARE(h.dialogs.messages, std::vector<Message>{kDamaged});
        QVERIFY(form.Command1.Visible());
        QVERIFY(form.Timer1.Enabled());
        QVERIFY(!form.m_ajout.Enabled());
        QVERIFY(h.forms.IsLoaded(ui::FormId::Dialog));
    }

    void configBlinksEveryHalfSecond() {
        Harness h;
        writeFile(h.catalogue(), "[config]\nconfig=0\n");
        Form1& form = h.start();
        QVERIFY(form.Command1.Visible());
        QVERIFY(form.Timer1.Enabled());
        QCOMPARE(form.Timer1.Interval(), 500);
        // Each tick hides or shows the button in turn...
        form.Timer1.onTimer();
        QVERIFY(!form.Command1.Visible());
        form.Timer1.onTimer();
        QVERIFY(form.Command1.Visible());
        // ...and the timer ticks by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!form.Command1.Visible(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(form.Command1.Visible(), 20000);
    }

    void closingTheMainWindowEndsTheProgram() {
        Harness h;
        writeFile(h.catalogue(), "[config]\nconfig=0\n");
        // Closing the main window must mark the whole program as ended in the harness.
        h.start().widget()->close();
        QVERIFY(h.ended);
    }

    void menuTreeAsDesigned() {
        Harness h;
        writeFile(h.catalogue(), "[config]\nconfig=0\n");
        Form1& form = h.start();
        // Separators become "-", so the comparisons below also check where separators sit.
        auto captions = [](QMenu* menu) {
            QStringList out;
            for (QAction* a : menu->actions()) out << (a->isSeparator() ? "-" : a->text());
            return out;
        };
        QCOMPARE(captions(form.m_menu.nativeMenu()),
                 (QStringList{"Configuration", "-", "Tips pour les jeux PS1", "-", "A Propos",
                              "Quitter"}));
        QCOMPARE(
            captions(form.m_config.nativeEntry()->menu<QMenu*>()),
            (QStringList{"&Configuration du launcher", "&Configuration video", "&Ajouter un jeu"}));
        QCOMPARE(captions(form.m_jeux.nativeMenu()), QStringList{"Modifier les infos de ce jeu"});
        QVERIFY(form.m_configuration.Enabled());

        // A left click on Command3 pops up the main menu tree checked above.
        QTest::mouseClick(form.Command3.widget(), Qt::LeftButton);
        QTRY_VERIFY(form.m_menu.nativeMenu()->isVisible());
    }

    // Real emulator stand-ins: two copies of `sleep` named like the Windows emulator.
    void runningEmulatorsEndOnlyWhenConfigured_data() {
        QTest::addColumn<QString>("config");
        QTest::addColumn<bool>("ended");
        QTest::newRow("configured") << "1" << true;
        QTest::newRow("not configured") << "0" << false;
    }
    // Two copies of /bin/sleep are started under the emulator's name, and the harness killer
    // forwards to a real PosixProcessKiller. With config 1 both must end; with config 0 both must
    // survive start-up.
    void runningEmulatorsEndOnlyWhenConfigured() {
        QFETCH(QString, config);
        QFETCH(bool, ended);
        Harness h;
        platform::PosixProcessKiller realKiller;
        platform::PosixProcessStarter realStarter(h.appFolder());
        h.killer.real = &realKiller;
        const std::string emulator = h.appFolder() + "/epsxe.exe";
        std::filesystem::copy_file("/bin/sleep", emulator);
        std::vector<int> pids;
        for (int i = 0; i < 2; ++i) {
            // 30 seconds outlasts the test, so only the kill can end the processes early.
            const auto started =
                realStarter.start(emulator, {"30"}, platform::WindowStyle::Minimized);
            QVERIFY(started.started);
            pids.push_back(started.pid);
        }
        writeFile(h.catalogue(),
                  "[config]\nconfig=" + config.toStdString() + "\n[nombre_de_jeux]\nnbr=0\n");
        h.start();
        for (int pid : pids) {
            // QTRY_VERIFY polls because the processes may take a moment to die after the kill.
            if (ended)
                QTRY_VERIFY(processGone(pid));
            else
                QVERIFY(!processGone(pid));
            ::kill(pid, SIGKILL);
        }
    }

    void previewFollowsTheSelection() {
        Harness h;
        const std::string shot = h.appFolder() + "/ff7.jpg";
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(QString::fromStdString(shot), "JPG"));
        // Game 1 has a real JPG, game 2 an empty image key, game 3 a path to a file that was never
        // written, and game 4 no image key at all.
        writeFile(
            h.catalogue(),
            "[config]\nconfig=1\n[nombre_de_jeux]\nnbr=4\n[nom]\nnom1=A\nnom2=B\nnom3=C\nnom4=D\n"
            "[image]\nimage1=" +
                shot + "\nimage2=\nimage3=" + h.appFolder() + "/deleted.jpg\n");
        Form1& form = h.start();
        // At start-up the first row is selected, so game 1's picture is already shown.
        QCOMPARE(form.Image1.picturePath(), shot);

        struct Step {
            int row;
            std::string shown;
        };
        // An empty or missing "image" key leaves the preview blank; a screenshot file that
        // is gone leaves the previous picture.
        const Step steps[] = {{1, ""}, {0, shot}, {2, shot}, {3, ""}, {2, ""}};
        for (const Step& step : steps) {
            QTest::mouseClick(viewport(form.List1), Qt::LeftButton, {},
                              rowCentre(form.List1, step.row));
            QCOMPARE(form.List1.ListIndex(), step.row);
            QCOMPARE(form.Image1.picturePath(), step.shown);
            QCOMPARE(form.Image1.hasPicture(), !step.shown.empty());
        }
        // A missing screenshot file never raises a dialog.
        QVERIFY(h.dialogs.messages.empty());
    }

    void rightClickSelectsTheRowAndOpensTheGameMenu() {
        Harness h;
        writeFile(h.catalogue(),
                  "[config]\nconfig=1\n[nombre_de_jeux]\nnbr=3\n[nom]\nnom1=A\nnom2=B\nnom3=C\n");
        Form1& form = h.start();
        // Left and middle clicks on row 1 must not open the game menu.
        for (auto button : {Qt::LeftButton, Qt::MiddleButton}) {
            QTest::mouseClick(viewport(form.List1), button, {}, rowCentre(form.List1, 1));
            QVERIFY(!form.m_jeux.nativeMenu()->isVisible());
        }
        // A right click both moves the selection to row 2 and pops up the game menu.
        QTest::mouseClick(viewport(form.List1), Qt::RightButton, {}, rowCentre(form.List1, 2));
        QCOMPARE(form.List1.ListIndex(), 2);
        QTRY_VERIFY(form.m_jeux.nativeMenu()->isVisible());
    }

    void doubleClickAndPreviewClickStartTheSelectedGame() {
        Harness h;
        writeFile(h.catalogue(),
                  "[config]\nconfig=1\n[exe]\nexe=/emu/epsxe\n[nombre_de_jeux]\nnbr=2\n"
                  "[nom]\nnom1=A\nnom2=B\n[jeux]\njeux1=/cd/a.bin\njeux2=/cd/b.bin\n");
        Form1& form = h.start();
        // Clearing the log drops start-up entries such as the emulator kill, leaving only the
        // launches.
        h.log.clear();
        // The list double-click, the preview click and the Command2 click each log one identical
        // start for row 1's game.
        QTest::mouseDClick(viewport(form.List1), Qt::LeftButton, {}, rowCentre(form.List1, 1));
        QTest::mouseClick(form.Image1.widget(), Qt::LeftButton);
        QTest::mouseClick(form.Command2.widget(), Qt::LeftButton);
        const std::string b = "start /emu/epsxe [-nogui] [-loadiso] [/cd/b.bin]";
        QCOMPARE(h.log, (testing::Log{b, b, b}));
    }

    // A double click on the preview or on "Jouer" is one launch: one emulator and one
    // import, never two.
    void doubleClickStartsTheGameOnce_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("preview") << "preview";
        QTest::newRow("Jouer") << "Jouer";
    }
    // With Check1 ticked and a plugin and profile for game 1, a single launch logs the plugin
    // write, then the import of the game's .reg file, then the start, in that order.
    void doubleClickStartsTheGameOnce() {
        QFETCH(QString, control);
        Harness h;
        writeFile(h.catalogue(),
                  "[config]\nconfig=1\n[exe]\nexe=/emu/epsxe\n[nombre_de_jeux]\nnbr=1\n"
                  "[nom]\nnom1=A\n[jeux]\njeux1=/cd/a.bin\n[config_jeux]\n"
                  "pluginjeux1=gpuPeteOpenGL2.dll\nconfigjeux1=jeux1.reg\n");
        Form1& form = h.start();
        // Waiting for exposure ensures the double click reaches a widget that is actually shown.
        QVERIFY(QTest::qWaitForWindowExposed(form.widget()));
        form.Check1.setValue(true);
        h.log.clear();
        QWidget* target = control == "preview" ? form.Image1.widget() : form.Command2.widget();
        testing::mouse(target, testing::Gesture::DoubleClick);
        QCOMPARE(
            h.log,
            (testing::Log{
                "regwrite HKCU\\Software\\epsxe\\config\\VideoPlugin=gpuPeteOpenGL2.dll REG_SZ",
                "run " + h.appFolder() + "/regedit [/s] [" + h.appFolder() +
                    "/config-jeux/jeux1.reg]",
                "start /emu/epsxe [-nogui] [-loadiso] [/cd/a.bin]"}));
    }

    // With no rows, a click on Command2 logs nothing and shows no dialog, even with Check1 ticked.
    void emptyListStartsNothing() {
        Harness h;
        writeFile(h.catalogue(),
                  "[config]\nconfig=1\n[exe]\nexe=/emu/epsxe\n[nombre_de_jeux]\nnbr=0\n");
        Form1& form = h.start();
        form.Check1.setValue(true);
        h.log.clear();
        QTest::mouseClick(form.Command2.widget(), Qt::LeftButton);
        QVERIFY(h.log.empty());
        QVERIFY(h.dialogs.messages.empty());
    }
};

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
