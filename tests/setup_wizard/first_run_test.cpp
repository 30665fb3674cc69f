// A new player's first run, from the catalogue the help tells them to write to the games
// listed after a restart: every window and service is the real one but the dialogs,
// which answer from a script, and the processes, which are only recorded.

#include <QImage>
#include <QTest>
#include <filesystem>

#include "catalogue/module1.h"
#include "tests/support/form1_harness.h"
#include "tests/support/mouse_input.h"
#include "ui/qt/native.h"

using namespace tovrin;
using Message = tovrin::testing::ScriptedDialogs::Message;
using tovrin::testing::readFile;
using tovrin::testing::writeFile;
namespace fs = std::filesystem;

namespace {

// Each step's button, once its window shows it.
void clickShown(ui::CommandButton& button) {
    // QTRY_VERIFY keeps processing events until the button shows or its timeout runs out, so a
    // button hidden by blinking or not yet revealed is waited for instead of failing at once.
    QTRY_VERIFY(button.Visible());
    tovrin::testing::click(button);
}

}  // namespace

class FirstRunTest : public QObject {
    Q_OBJECT

private slots:
    void fromTheMinimalCatalogueToTheGamesListed() {
        testing::Form1Harness first;
        const std::string app = first.appFolder();
        // The exact catalogue the help text tells a player to type, CRLF line ends included.
        writeFile(first.catalogue(),
                  "[config]\r\nconfig=0\r\n[isos]\r\ndir=\r\n[exe] \r\nexe=\r\n");
        const fs::path games = fs::path(app) / "Jeux PS1";
        // Empty files in three extensions and letter cases, one in a subfolder. The count of 3
        // below shows the detection goes by these names alone and looks into subfolders.
        for (const char* image : {"Tekken 3/tekken3.bin", "crash.ISO", "Gran Turismo 2.img"}) {
            fs::create_directories((games / image).parent_path());
            writeFile((games / image).string(), "");
        }
        // A real picture on disk, so the restarted window has a file to show for the selected
        // game.
        QImage shot(64, 48, QImage::Format_RGB32);
        shot.fill(Qt::darkBlue);
        const std::string shotPath = app + "/shot.jpg";
        shot.save(QString::fromStdString(shotPath));

        Form1& main = first.start();
        QCOMPARE(first.dialogs.messages.at(0).text,
                 std::string("Veuillez configurer le launcher!"));
        clickShown(main.Command1);
        auto& wizard = *first.forms.Get<Form2>(ui::FormId::Form2);
        QVERIFY(wizard.Visible() && !main.Visible());
        QCOMPARE(int(wizard.etape()), 1);

        // Each answer is queued before the click that asks for it; the scripted dialogs hand them
        // out in that order.
        first.dialogs.fileAnswers.push_back("/opt/epsxe/epsxe");
        clickShown(wizard.Command1);
        first.dialogs.folderAnswers.push_back(games.string());
        clickShown(wizard.Command2);
        clickShown(wizard.Command3);

        auto& detection = *first.forms.Get<Form3>(ui::FormId::Form3);
        QVERIFY(detection.Visible() && !wizard.Visible());
        // The search runs while events are processed, so the test waits up to 20 s for its
        // "Recherche terminé" message.
        QTRY_COMPARE_WITH_TIMEOUT(first.dialogs.messages.size(), size_t(2), 20000);
        QCOMPARE(first.dialogs.messages.back().text, std::string("Recherche terminé"));
        QCOMPARE(detection.List1.ListCount(), 3);
        clickShown(detection.Command1);
        // Each name goes to the game the detection window lists next. Because jeux3 holds Tekken's
        // file and entry 0 launches crash.ISO, the order is crash.ISO, Gran Turismo 2.img, then
        // Tekken 3/tekken3.bin.
        const char* names[] = {"Crash Bandicoot", "Gran Turismo 2", "Tekken 3"};
        for (const char* name : names) {
            // Each game is given the same screenshot through Command5 before its name is typed and
            // saved with Command2.
            first.dialogs.fileAnswers.push_back(shotPath);
            clickShown(detection.Command5);
            QTest::keyClicks(detection.Text2.widget(), name);
            clickShown(detection.Command2);
        }
        // Command4 ends the setup: the restart message, the main window back, and the wizard
        // unloaded.
        clickShown(detection.Command4);
        QCOMPARE(first.dialogs.messages.back().text,
                 std::string("Fermer puis relancer l'application,bon jeu ;) "));
        QVERIFY(main.Visible());
        QVERIFY(!first.forms.IsLoaded(ui::FormId::Form2));

        const std::string catalogue = readFile(first.catalogue());
        // config=1 is what lets the second start skip "Veuillez configurer le launcher!".
        QVERIFY(catalogue.find("config=1\r\n") != std::string::npos);
        QVERIFY(catalogue.find("exe=/opt/epsxe/epsxe\r\n") != std::string::npos);
        QVERIFY(catalogue.find("jeux3=" + games.string() + "/Tekken 3/tekken3.bin\r\n") !=
                std::string::npos);

        // The restart: a new program over the same folder.
        testing::Form1Harness second;
        // The second harness reads the catalogue the first one wrote by sharing its application
        // folder.
        second.services.appFolder = app;
        Form1& restarted = second.start();
        QVERIFY(second.dialogs.messages.empty());
        QVERIFY(restarted.Visible());
        QCOMPARE(restarted.List1.ListCount(), 3);
        for (int i = 0; i < 3; ++i) QCOMPARE(restarted.List1.List(i), std::string(names[i]));
        QCOMPARE(restarted.List1.ListIndex(), 0);
        // Start-up first records a kill of epsxe.exe before anything else reaches the log.
        QCOMPARE(second.log.at(0), std::string("kill epsxe.exe"));
        QCOMPARE(restarted.Image1.picturePath(), shotPath);

        clickShown(restarted.Command2);
        // Launching passes -nogui and -loadiso with the full image path of entry 0, each recorded
        // in brackets.
        QCOMPARE(second.log.back(),
                 "start /opt/epsxe/epsxe [-nogui] [-loadiso] [" + games.string() + "/crash.ISO]");
    }
};

QTEST_MAIN(FirstRunTest)
#include "first_run_test.moc"
