// The detection and naming window: its controls as designed, what each match records,
// the end of the search, "Continuer" during a search, naming through to "J'ai Terminé",
// the close box at each stage, and catalogues that stop accepting writes.

#include <QAccessible>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <optional>

#include "catalogue/catalogue_layout.h"
#include "catalogue/module1.h"
#include "tests/support/control_table.h"
#include "tests/support/form1_harness.h"
#include "tests/support/mouse_input.h"
#include "tests/support/scripted_search.h"
#include "ui/qt/native.h"

using namespace tovrin;
using Message = tovrin::testing::ScriptedDialogs::Message;
using tovrin::testing::readFile;
using tovrin::testing::rows;
using tovrin::testing::ScriptedFileSearch;
using tovrin::testing::writeFile;
namespace fs = std::filesystem;

namespace {

// Tests compare whole message lists, so text, icon and title must match exactly, including the
// trailing space of kRestart and the "Tovrinel" title that only kNoScreenshot and kNoName carry.
const Message kSearchDone{"Recherche terminé", ui::MsgIcon::None, "Tovrin"};
const Message kMissingFolder{"Le repertoire n'existe pas !", ui::MsgIcon::Critical, "Tovrin"};
const Message kNoScreenshot{"Selectionné un screenshoot pour ce jeux", ui::MsgIcon::None,
                            "Tovrinel"};
const Message kNoName{"Entré un nom pour ce jeu!", ui::MsgIcon::None, "Tovrinel"};
const Message kRestart{"Fermer puis relancer l'application,bon jeu ;) ", ui::MsgIcon::None,
                       "Tovrin"};

using tovrin::testing::click;

using tovrin::testing::touch;

// The wizard up to "Detect", over a catalogue holding the emulator and the folder.
struct Wizard : testing::Form1Harness {
    // With scripted set, the window's file search comes from this factory as a ScriptedFileSearch,
    // and the test keeps a non-owning pointer to it in search; otherwise the default factory runs
    // the real search on disk and search stays nullptr, so tests built with false must not touch
    // it.
    explicit Wizard(bool scripted) {
        if (scripted) {
            services.makeFileSearch = [this] {
                auto s = std::make_unique<ScriptedFileSearch>();
                search = s.get();
                return s;
            };
        }
    }

    // Writes a catalogue that starts as configured (config=1) with the emulator and the image
    // folder pasted as is into the [isos] entry, then shows Form2 and presses its Command3, which
    // is expected to open Form3 and start the search.
    Form3& detect(const std::string& folder) {
        writeFile(catalogue(),
                  "[config]\nconfig=1\n[exe]\nexe=/emu/epsxe.exe\n[isos]\ndir=" + folder + "\n");
        forms.Show(ui::FormId::Form2);
        click(form2().Command3);
        return form3();
    }
    // Runs the real search to its end.
    void waitForTheEnd() { QTRY_VERIFY_WITH_TIMEOUT(!dialogs.messages.empty(), 20000); }

    Form2& form2() { return *forms.Get<Form2>(ui::FormId::Form2); }
    Form3& form3() { return *forms.Get<Form3>(ui::FormId::Form3); }
    // Raw text of the catalogue on disk, so comparisons see only what has actually been written,
    // not what reads can already see.
    std::string file() { return readFile(catalogue()); }

    // Non-owning; set each time the factory runs, and nullptr when the wizard was not scripted.
    ScriptedFileSearch* search = nullptr;
};

// One control as the window was designed: what it reads, its place in twips, its font and
// the state the search opens it in, before anything is found.
struct Design {
    const char* name;
    // Picks the control out of a live Form3, so the table can name each control before any window
    // exists.
    ui::Control& (*control)(Form3&);
    const char* text;  // nullptr: a picture, which shows no text
    // Designed position and size in twips, the units compareTextAndPlace checks against.
    int left, top, width, height;
    double points;  // labels only: bold red "MS Sans Serif"; other controls keep the window's
    // The state right after the search opens, before any match is found.
    bool visible, enabled;
    bool readOnly = false;  // text boxes only: the user cannot type into it
};

// The member pointer is a template argument, so each row gets its own plain function that fits the
// control field; the member's type must convert to ui::Control&.
template <auto member>
ui::Control& pick(Form3& f) {
    return f.*member;
}

// Marks rows where the size is not read: the test expects 8.25 for every control that is not a
// label.
constexpr double kPlain = 0;

// Row order is the row index that controlsAsDesigned fetches. Command1 and Command4 open hidden
// and disabled; Image2 opens hidden but enabled; Text1 and Text3 are the only locked boxes.
const Design kDesign[] = {
    // Detection part.
    {"Label1", pick<&Form3::Label1>, "Detection des images", 2880, 120, 2655, 375, 12, true, true},
    {"Label8", pick<&Form3::Label8>, "Aucune images Trouvées!", 1440, 600, 6615, 855, 24, true,
     true},
    {"Label2", pick<&Form3::Label2>, "", 360, 1680, 2175, 495, 9.75, true, true},
    {"List1", pick<&Form3::List1>, "", 3360, 1440, 4695, 2595, kPlain, true, true},
    {"Command1", pick<&Form3::Command1>, "Continuer", 840, 2640, 1455, 375, kPlain, false, false},
    // Naming part.
    {"Label3", pick<&Form3::Label3>, "Reglages jeux (Etape 4/4)", 2640, 4440, 2775, 255, 9.75, true,
     true},
    {"Label4", pick<&Form3::Label4>, "Entrer un nom pour le jeu en fonction de l'image trouvé",
     1320, 4920, 5775, 255, 9.75, true, true},
    {"Label5", pick<&Form3::Label5>, "Nom de l'image:", 0, 5640, 1815, 375, 8.25, true, true},
    {"Text1", pick<&Form3::Text1>, "", 1680, 5520, 5535, 375, kPlain, true, true, true},
    {"Label6", pick<&Form3::Label6>, "Entrer un non :", 0, 6240, 1575, 375, 8.25, true, true},
    {"Text2", pick<&Form3::Text2>, "", 1680, 6120, 5535, 375, kPlain, true, true},
    {"Label7", pick<&Form3::Label7>, "Screenshoot:", 0, 6720, 1215, 375, 8.25, true, true},
    {"Text3", pick<&Form3::Text3>, "", 1680, 6720, 5535, 375, kPlain, true, true, true},
    {"Command5", pick<&Form3::Command5>, "Select", 7320, 6720, 1095, 375, kPlain, true, true},
    {"Image2", pick<&Form3::Image2>, nullptr, 1680, 7320, 1815, 1335, kPlain, false, true},
    {"Command2", pick<&Form3::Command2>, "Suivant", 4440, 7560, 1455, 375, kPlain, true, true},
    {"Command4", pick<&Form3::Command4>, "J'ai Terminé", 6720, 8160, 1455, 375, kPlain, false,
     false},
};

// A small picture the preview can show.
std::string screenshot(const QString& folder, const QString& name) {
    // A 32 by 24 image filled with one colour; QImage picks the file format from the extension of
    // name, so ".jpg" and ".bmp" both work here.
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    const QString path = folder + "/" + name;
    image.save(path);
    return path.toStdString();
}

}  // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name.
class Form3Test : public QObject {
    Q_OBJECT

private slots:
    // Supplies one int "row" column, indexing kDesign.
    void controlsAsDesigned_data() { testing::addDesignRows(kDesign); }
    void controlsAsDesigned() {
        QFETCH(int, row);
        const Design& d = kDesign[row];
        Wizard w(true);
        Form3& f = w.detect("/jeux");
        // The window itself is checked on every row: its width in pixels and its black background.
        QCOMPARE(f.widget()->width(), 571);
        QCOMPARE(f.widget()->palette().color(QPalette::Window), QColor(0, 0, 0));

        ui::Control& c = d.control(f);
        QWidget* widget = c.widget();
        testing::compareTextAndPlace(c, d.text, d.left, d.top, d.width, d.height);
        // Stops this row after a wrong text or place so later checks do not pile up failures about
        // the same control.
        if (QTest::currentTestFailed()) return;
        // Labels are told apart by their type: they must be bold red with the row's size, while
        // every other control must be plain 8.25.
        const bool label = dynamic_cast<ui::Label*>(&c) != nullptr;
        QCOMPARE(widget->font().family(), QString("MS Sans Serif"));
        QCOMPARE(widget->font().pointSizeF(), label ? d.points : 8.25);
        QCOMPARE(widget->font().bold(), label);
        if (label) QCOMPARE(widget->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(c.Visible(), d.visible);
        QCOMPARE(c.Enabled(), d.enabled);
        // Only text boxes have a locked state, so other rows skip readOnly.
        if (auto* box = dynamic_cast<ui::TextBox*>(&c)) QCOMPARE(box->Locked(), d.readOnly);

        // A screen reader hears each caption; a box, a list or a picture without one is
        // named. A counter that has counted nothing yet has nothing to say.
        if (label && !(d.text && *d.text)) return;
        // misheard returns a description of what a screen reader would announce wrongly, or
        // nothing when the control reads as designed.
        const auto heard = testing::misheard(widget, d.text);
        QVERIFY2(!heard, qPrintable(heard.value_or(QString())));
    }

    // The height of 4440 twips equals Label3's top of 4440, so the naming part starts exactly at
    // the bottom edge and is wholly out of view.
    void opensOnTheDetectionPart() {
        Wizard w(true);
        Form3& f = w.detect("/jeux");
        QVERIFY(f.Visible());
        QVERIFY(!w.form2().Visible());
        QCOMPARE(f.Caption(), std::string());
        QCOMPARE(f.Height(), 4440);
        QVERIFY(f.Label8.Visible());
        QVERIFY(!f.Command1.Visible() && !f.Command1.Enabled());
        QVERIFY(!f.Command4.Visible() && !f.Command4.Enabled());
        QVERIFY(!f.Timer1.Enabled());
        QCOMPARE(f.List1.ListCount(), 0);
        // The scripted search records what the window asked for: the folder from the catalogue,
        // three image patterns, and a single start.
        QCOMPARE(w.search->SearchFolder, std::string("/jeux"));
        QCOMPARE(w.search->Parametre, std::string("*.bin;*.iso;*.img"));
        QCOMPARE(w.search->starts, 1);
        // The naming part below the edge is out of view: no Tab and no screen reader reach it.
        for (ui::Control* c :
             std::initializer_list<ui::Control*>{&f.Label3, &f.Label4, &f.Label5, &f.Text1,
                                                 &f.Text2, &f.Text3, &f.Command5, &f.Command2}) {
            QVERIFY(c->Visible());
            // Visible() is the control's own flag and stays true; only the widget itself is not
            // shown, which is what keeps it out of Tab order and accessibility.
            QVERIFY(!c->widget()->isVisible());
        }
        QVERIFY(f.List1.widget()->isVisible());
    }

    void eachMatchIsRecordedAtOnce() {
        Wizard w(true);
        Form3& f = w.detect("/jeux");
        const std::string before = w.file();
        // A single match updates the counter, hides the "none found" banner and offers "Continuer"
        // straight away.
        w.search->find("/jeux/", "a.bin");
        QCOMPARE(f.Label2.Caption(), std::string("Images trouvées: 1"));
        QVERIFY(!f.Label8.Visible());
        QVERIFY(f.Command1.Visible() && f.Command1.Enabled());
        QCOMPARE(rows(f.List1), std::string("a.bin;"));
        // Reads see the match at once; the disk gets it within a second at most.
        QCOMPARE(ReadIni("jeux", "jeux1", w.catalogue(), ""), std::string("/jeux/a.bin"));
        // The match is held in memory for reads, and the flush timer, armed at 1000 ms, puts it on
        // disk.
        QVERIFY(f.flushTimer().Enabled());
        QCOMPARE(f.flushTimer().Interval(), 1000);
        // Waits for the tick rather than calling it, so this checks the timer really writes.
        QTRY_VERIFY_WITH_TIMEOUT(w.file() != before, 20000);
        // The detection appends the [jeux] entry, the count nbr=1 and sys=1 after the catalogue as
        // it was.
        QCOMPARE(w.file(), before + "[jeux]\njeux1=/jeux/a.bin\n[nombre_de_jeux]\nnbr=1\nsys=1\n");

        w.search->find("/jeux/Tekken/", "t3.iso");
        // The file is compared without waiting after finish, so the end of the search writes
        // pending matches itself before the done notice.
        w.search->finish();
        QCOMPARE(w.dialogs.messages, std::vector<Message>{kSearchDone});
        QCOMPARE(w.file(), before +
                               "[jeux]\njeux1=/jeux/a.bin\njeux2=/jeux/Tekken/t3.iso\n"
                               "[nombre_de_jeux]\nnbr=2\nsys=1\n");
        QCOMPARE(f.Label2.Caption(), std::string("Images trouvées: 2"));
        QCOMPARE(rows(f.List1), std::string("a.bin;t3.iso;"));
    }

    // An image whose path the catalogue cannot hold gets no game number: the games after
    // it close the gap, the count stays true, and the end of the search names it.
    void imageTheCatalogueCannotHoldIsLeftOut() {
        Wizard w(true);
        Form3& f = w.detect("/jeux");
        const std::string before = w.file();
        w.search->find("/jeux/", "a.bin");
        // A name holding a line break cannot be stored as an INI value, so it gets no number:
        // c.bin becomes jeux2 and nbr stays 2.
        w.search->find("/jeux/", "deux\nlignes.bin");
        w.search->find("/jeux/", "c.bin");
        // Nothing is said while the search runs; the left-out image is reported only at its end.
        QVERIFY(w.dialogs.messages.empty());
        w.search->finish();
        QCOMPARE(w.file(), before +
                               "[jeux]\njeux1=/jeux/a.bin\njeux2=/jeux/c.bin\n"
                               "[nombre_de_jeux]\nnbr=2\nsys=1\n");
        QCOMPARE(rows(f.List1), std::string("a.bin;c.bin;"));
        QCOMPARE(f.Label2.Caption(), std::string("Images trouvées: 2"));
        QCOMPARE(w.dialogs.messages.size(), size_t(1));
        // The report shows the line break as "↵", so the path stays on one line in the message.
        QVERIFY2(w.dialogs.messages[0].text.find("/jeux/deux↵lignes.bin") != std::string::npos,
                 w.dialogs.messages[0].text.c_str());
        // "Continuer" does not tell it again.
        click(f.Command1);
        QCOMPARE(w.dialogs.messages.size(), size_t(1));
        // "Continuer" opens the naming on the first stored game, not on the left-out one.
        QCOMPARE(f.Text1.Text(), std::string("/jeux/a.bin"));
    }

    // Each row lists files to create under the folder, whether the folder exists, the names
    // expected in the list in order, and whether the missing-folder error is expected instead of
    // the done notice.
    void realSearch_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("missingMessage");

        // No folder is created here, so the search must report it missing and store nothing.
        QTest::newRow("missing folder") << QStringList{} << false << QStringList{} << true;
        // Neither ".txt" nor ".cue" matches the three patterns, so the list stays empty.
        QTest::newRow("no match") << QStringList{"notes.txt", "game.cue"} << true << QStringList{}
                                  << false;
        QTest::newRow("one match") << QStringList{"a.bin"} << true << QStringList{"a.bin"} << false;
        // Both lists are built the same way, so the twelve files must be listed in numeric order,
        // "jeu 2.bin" before "jeu 10.bin", not in plain text order.
        QStringList twelve, twelveNames;
        for (int i = 1; i <= 12; ++i) {
            twelve << QString("jeu %1.bin").arg(i);
            twelveNames << QString("jeu %1.bin").arg(i);
        }
        QTest::newRow("twelve") << twelve << true << twelveNames << false;
        // Expected order: the folder's own files first, sorted without regard to case (b.Iso
        // before Z.IMG), then the subfolder's, then deeper ones; extensions match whatever their
        // case.
        QTest::newRow("nested, mixed case")
            << QStringList{"Z.IMG", "b.Iso", "Crash/crash.BIN", "Crash/disc/extra.img", "read.me"}
            << true << QStringList{"b.Iso", "Z.IMG", "Crash/crash.BIN", "Crash/disc/extra.img"}
            << false;
    }
    void realSearch() {
        QFETCH(QStringList, files);
        QFETCH(bool, folderExists);
        QFETCH(QStringList, expected);
        QFETCH(bool, missingMessage);
        Wizard w(false);
        // The folder name holds a space, so paths with blanks go through the search and into the
        // catalogue.
        const fs::path folder = fs::path(w.appFolder()) / "Mes jeux";
        if (folderExists) fs::create_directory(folder);
        // The nested row creates files in subfolders that were never made here, so it relies on
        // touch creating them.
        for (const QString& name : files) touch(folder / name.toStdString());
        Form3& f = w.detect(folder.string());
        const std::string before = w.file();
        w.waitForTheEnd();

        // Exactly one message, whichever way the search ended.
        QCOMPARE(w.dialogs.messages,
                 std::vector<Message>{missingMessage ? kMissingFolder : kSearchDone});
        QCOMPARE(f.List1.ListCount(), int(expected.size()));
        std::string keys;
        for (int i = 0; i < expected.size(); ++i) {
            const std::string path = (folder / expected[i].toStdString()).string();
            // The list shows only the file name, while the catalogue keeps the full path.
            QCOMPARE(f.List1.List(i), fs::path(path).filename().string());
            keys += "jeux" + std::to_string(i + 1) + "=" + path + "\n";
        }
        // No match means no [jeux] section at all, the banner stays and "Continuer" is never
        // offered.
        if (expected.isEmpty()) {
            QCOMPARE(w.file(), before);
            QVERIFY(f.Label8.Visible());
            QVERIFY(!f.Command1.Visible());
        } else {
            QCOMPARE(w.file(), before + "[jeux]\n" + keys + "[nombre_de_jeux]\nnbr=" +
                                   std::to_string(expected.size()) + "\nsys=1\n");
            QCOMPARE(f.Label2.Caption(), "Images trouvées: " + std::to_string(expected.size()));
            QVERIFY(f.Command1.Visible());
        }
    }

    void continuerStopsTheSearchAndOpensTheNaming() {
        Wizard w(true);
        Form3& f = w.detect("/jeux");
        // Three matches delivered while the search is live.
        for (const char* name : {"a.bin", "b.bin", "c.bin"}) w.search->find("/jeux/", name);
        click(f.Command1);
        // "Continuer" must stop the search before opening the naming.
        QVERIFY(w.search->stopped);
        // What the search still had in hand never arrives, nor its end.
        QVERIFY(!w.search->find("/jeux/", "d.bin"));
        QVERIFY(!w.search->finish());
        QVERIFY(w.dialogs.messages.empty());
        // The whole file: config has been turned to 0 since detect wrote 1, and all three matches
        // are on disk without waiting for the flush tick.
        QCOMPARE(w.file(),
                 std::string("[config]\nconfig=0\n[exe]\nexe=/emu/epsxe.exe\n[isos]\ndir=/jeux\n"
                             "[jeux]\njeux1=/jeux/a.bin\njeux2=/jeux/b.bin\njeux3=/jeux/c.bin\n"
                             "[nombre_de_jeux]\nnbr=3\nsys=1\n"));
        // The window grows to 9075 twips, enough to show Command4, whose bottom is at 8160 + 375 =
        // 8535.
        QCOMPARE(f.Height(), 9075);
        QVERIFY(!f.Command1.Visible() && !f.Command1.Enabled());
        QCOMPARE(f.Text1.Text(), std::string("/jeux/a.bin"));
        QCOMPARE(f.List1.ListIndex(), 0);
        QVERIFY(f.Text2.Text().empty() && f.Text3.Text().empty());
        QVERIFY(!f.Image2.Visible());
        QVERIFY(f.Command2.Visible() && f.Command5.Visible() && !f.Command4.Visible());
        QVERIFY(f.Text2.widget()->isVisible() && f.Command2.widget()->isVisible());
        QVERIFY(!f.Image2.widget()->isVisible() && !f.Command4.widget()->isVisible());
        // The cursor lands in the name box, ready for typing.
        QCOMPARE(f.widget()->focusWidget(), f.Text2.widget());
    }

    void continuerDuringARealSearch() {
        Wizard w(false);
        const fs::path folder = fs::path(w.appFolder()) / "jeux";
        // Four hundred subfolders, each with one image, make the walk long enough for "Continuer"
        // to arrive while it still runs.
        for (int i = 0; i < 400; ++i) touch(folder / ("d" + std::to_string(i)) / "x.bin");
        Form3& f = w.detect(folder.string());
        // "Continuer" appears with the first match.
        QTRY_VERIFY_WITH_TIMEOUT(f.Command1.Visible(), 20000);
        click(f.Command1);
        const int listed = f.List1.ListCount();
        const std::string stored = w.file();
        // The flush timer is off after "Continuer", so what is on disk at this point must already
        // be final.
        QVERIFY(!f.flushTimer().Enabled());
        // Once the walk has ended, all it still handed over waits here: none of it may count.
        dynamic_cast<ui::ThreadedFileSearch&>(f.recherche1()).waitForTheWalk();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f.List1.ListCount(), listed);
        QCOMPARE(w.file(), stored);
        // The done notice may still appear if the walk ended before the press.
        QVERIFY(w.dialogs.messages.empty() ||
                w.dialogs.messages == std::vector<Message>{kSearchDone});
        // The stored count matches what the list showed when "Continuer" was pressed.
        QCOMPARE(ReadIni("nombre_de_jeux", "nbr", w.catalogue(), ""), std::to_string(listed));
    }

    void namingThroughToTheEnd_data() {
        QTest::addColumn<int>("games");
        QTest::newRow("one game") << 1;
        QTest::newRow("three games") << 3;
    }
    void namingThroughToTheEnd() {
        QFETCH(int, games);
        Wizard w(true);
        // The main window shows first; the wizard must hide it.
        Form1& main = w.start();
        Form3& f = w.detect("/jeux");
        QVERIFY(!main.Visible());
        for (int i = 1; i <= games; ++i) w.search->find("/jeux/", "g" + std::to_string(i) + ".bin");
        w.search->finish();
        // Clears the done notice so the checks below only see messages from the naming.
        w.dialogs.messages.clear();
        click(f.Command1);
        std::string expected = w.file();
        const QString shots = QString::fromStdString(w.appFolder());

        // One round per game: the locked box shows the game's path, the list selects it, a
        // screenshot is chosen and a name typed, then "Suivant" stores them and clears the boxes
        // for the next one.
        for (int n = 1; n <= games; ++n) {
            QCOMPARE(f.Text1.Text(), "/jeux/g" + std::to_string(n) + ".bin");
            QCOMPARE(f.List1.ListIndex(), n - 1);
            const std::string shot = screenshot(shots, QString("shot%1.jpg").arg(n));
            // Queued as the answer of the next file dialog, which Command5 opens.
            w.dialogs.fileAnswers.push_back(shot);
            click(f.Command5);
            QCOMPARE(w.dialogs.fileRequests.back().filter,
                     std::string("images(*.jpg,*.bmp)|*.jpg;*.bmp"));
            QCOMPARE(f.Text3.Text(), shot);
            QVERIFY(f.Image2.Visible() && f.Image2.hasPicture());
            // Typed key by key, so the name goes through the box as a user would enter it.
            QTest::keyClicks(f.Text2.widget(), QString("Jeu n°%1").arg(n));
            click(f.Command2);
            QVERIFY(w.dialogs.messages.empty());
            QVERIFY(!f.Image2.Visible());
            QVERIFY(f.Text2.Text().empty() && f.Text3.Text().empty());
        }
        // Every name, screenshot and the counter, in the order they were given.
        const std::string all = w.file();
        for (int n = 1; n <= games; ++n) {
            const std::string num = std::to_string(n);
            QCOMPARE(ReadIni("nom", "nom" + num, w.catalogue(), ""), "Jeu n°" + num);
            QCOMPARE(ReadIni("image", "image" + num, w.catalogue(), ""),
                     shots.toStdString() + "/shot" + num + ".jpg");
        }
        // sys starts at 1 from the detection and grows by one per stored name: three games give 4.
        QCOMPARE(ReadIni("nombre_de_jeux", "sys", w.catalogue(), ""), std::to_string(games + 1));
        QVERIFY(all.find("[nom]\nnom1=Jeu n°1\n") != std::string::npos);

        // Finished: only the list, its labels and the blinking button are left.
        QCOMPARE(f.List1.ListIndex(), games - 1);
        QCOMPARE(f.Text1.Text(), std::string("---"));
        for (ui::Control* c :
             std::initializer_list<ui::Control*>{&f.Text1, &f.Text2, &f.Text3, &f.Label5, &f.Label6,
                                                 &f.Label7, &f.Command2, &f.Command5})
            QVERIFY(!c->Visible());
        QVERIFY(!f.Command2.Enabled() && !f.Command5.Enabled());
        for (ui::Control* c : std::initializer_list<ui::Control*>{&f.Label2, &f.Label3, &f.Label4,
                                                                  &f.List1, &f.Command4})
            QVERIFY(c->Visible());
        QVERIFY(f.Command4.Enabled());
        // Timer1 blinks "J'ai Terminé" every 500 ms; it is driven here by calling onTimer
        // directly.
        QVERIFY(f.Timer1.Enabled());
        QCOMPARE(f.Timer1.Interval(), 500);
        QStringList captions;
        for (int i = 0; i < 3; ++i) {
            f.Timer1.onTimer();
            captions << QString::fromStdString(f.Command4.Caption());
        }
        // Starting from "J'ai Terminé", ticks give a blank, the caption, a blank again: the
        // caption becomes blank, anything else becomes "J'ai Terminé".
        QCOMPARE(captions, (QStringList{" ", "J'ai Terminé", " "}));
        // A caption that is neither blank nor the label is put back to the label on the next tick.
        f.Command4.setCaption("autre");
        f.Timer1.onTimer();
        QCOMPARE(f.Command4.Caption(), std::string("J'ai Terminé"));
        // The catalogue stays unconfigured until "J'ai Terminé".
        QCOMPARE(ReadIni("config", "config", w.catalogue(), ""), std::string("0"));

        // The end closes both wizard windows, marks the catalogue configured, shows the main
        // window again and leaves the application running.
        click(f.Command4);
        QCOMPARE(w.dialogs.messages, std::vector<Message>{kRestart});
        QCOMPARE(ReadIni("config", "config", w.catalogue(), ""), std::string("1"));
        QVERIFY(!w.forms.IsLoaded(ui::FormId::Form3));
        QVERIFY(!w.forms.IsLoaded(ui::FormId::Form2));
        QVERIFY(main.Visible());
        QVERIFY(!w.ended);
    }

    void suivantRefusesMissingInput() {
        Wizard w(true);
        Form3& f = w.detect("/jeux");
        w.search->find("/jeux/", "a.bin");
        w.search->find("/jeux/", "b.bin");
        click(f.Command1);
        const std::string stored = w.file();

        // With both screenshot and name missing, only the screenshot is asked for: that check
        // comes first.
        click(f.Command2);
        QCOMPARE(w.dialogs.messages, std::vector<Message>{kNoScreenshot});
        w.dialogs.fileAnswers.push_back(screenshot(QString::fromStdString(w.appFolder()), "s.bmp"));
        click(f.Command5);
        click(f.Command2);
        // Each refusal shows its message and stores nothing; the current game does not move.
        QCOMPARE(w.dialogs.messages, (std::vector<Message>{kNoScreenshot, kNoName}));
        QCOMPARE(w.file(), stored);
        QCOMPARE(f.List1.ListIndex(), 0);

        // A name of blanks is a name.
        QTest::keyClicks(f.Text2.widget(), "   ");
        click(f.Command2);
        // No new message, so three blanks pass the name check and are stored as typed.
        QCOMPARE(w.dialogs.messages.size(), size_t(2));
        // The stored name took sys from 1 to 2.
        QCOMPARE(ReadIni("nombre_de_jeux", "sys", w.catalogue(), ""), std::string("2"));
        QVERIFY(w.file().find("nom1=   \n") != std::string::npos);
    }

    void selectKeepsTheLastChoiceOnCancelAndTakesAnyFile() {
        Wizard w(true);
        Form3& f = w.detect("/jeux");
        w.search->find("/jeux/", "a.bin");
        click(f.Command1);
        const std::string shot = screenshot(QString::fromStdString(w.appFolder()), "a.jpg");
        w.dialogs.fileAnswers.push_back(shot);
        click(f.Command5);
        // A cancelled dialog answers nothing, and the earlier choice and preview must stay.
        w.dialogs.fileAnswers.push_back(std::nullopt);
        click(f.Command5);
        QCOMPARE(f.Text3.Text(), shot);
        QVERIFY(f.Image2.Visible() && f.Image2.hasPicture());

        // Not a picture: the path stays, the preview is empty, nothing breaks.
        const std::string notAPicture = w.appFolder() + "/fake.jpg";
        // Text that is no picture, under a ".jpg" name.
        writeFile(notAPicture, "pas une image");
        w.dialogs.fileAnswers.push_back(notAPicture);
        click(f.Command5);
        QCOMPARE(f.Text3.Text(), notAPicture);
        // The path is kept and the preview stays visible with no picture, without any error
        // message.
        QVERIFY(f.Image2.Visible() && !f.Image2.hasPicture());
        QVERIFY(w.dialogs.messages.empty());
    }

    void aDamagedCountStoresTheGameAsNumberZeroAndFinishes() {
        Wizard w(true);
        Form3& f = w.detect("/jeux");
        w.search->find("/jeux/", "a.bin");
        w.search->find("/jeux/", "b.bin");
        click(f.Command1);
        // Replaces the count with a word after the detection stored 2.
        WriteIni("nombre_de_jeux", "nbr", "deux", w.catalogue());
        w.dialogs.fileAnswers.push_back(screenshot(QString::fromStdString(w.appFolder()), "s.jpg"));
        click(f.Command5);
        QTest::keyClicks(f.Text2.widget(), "Alpha");
        click(f.Command2);
        // With the count unreadable the name goes under number 0, sys reads 1, and the naming ends
        // after this one game even though two were found.
        QCOMPARE(ReadIni("nom", "nom0", w.catalogue(), ""), std::string("Alpha"));
        QCOMPARE(ReadIni("nombre_de_jeux", "sys", w.catalogue(), ""), std::string("1"));
        QVERIFY(f.Command4.Visible());
        QCOMPARE(f.List1.ListIndex(), 0);
    }

    // 0: closed while searching; 1: closed during naming; 2: closed after the only game is named.
    void theCloseBoxAtEachStage_data() {
        QTest::addColumn<int>("stage");
        QTest::newRow("searching") << 0;
        QTest::newRow("naming") << 1;
        QTest::newRow("finished") << 2;
    }
    void theCloseBoxAtEachStage() {
        QFETCH(int, stage);
        Wizard w(true);
        Form3& f = w.detect("/jeux");
        w.search->find("/jeux/", "a.bin");
        if (stage >= 1) click(f.Command1);
        if (stage >= 2) {
            w.dialogs.fileAnswers.push_back(
                screenshot(QString::fromStdString(w.appFolder()), "s.jpg"));
            click(f.Command5);
            QTest::keyClicks(f.Text2.widget(), "Alpha");
            click(f.Command2);
        }
        // Read before closing, since closing is expected to stop the search.
        const bool wasSearching = w.search->searching;
        f.widget()->close();
        QCOMPARE(wasSearching, stage == 0);
        // Closing goes back to Form2 with no message.
        QVERIFY(!w.forms.IsLoaded(ui::FormId::Form3));
        QVERIFY(w.form2().Visible());
        QVERIFY(w.dialogs.messages.empty());
        // What was found is stored; the catalogue stays "not configured".
        QCOMPARE(ReadIni("jeux", "jeux1", w.catalogue(), ""), std::string("/jeux/a.bin"));
        QVERIFY(w.file().find("jeux1=/jeux/a.bin") != std::string::npos);
        QCOMPARE(ReadIni("config", "config", w.catalogue(), ""), std::string("0"));
        QCOMPARE(ReadIni("nom", "nom1", w.catalogue(), ""), std::string(stage == 2 ? "Alpha" : ""));
    }

    void moreImagesThanTheCatalogueCanCount() {
        Wizard w(true);
        Form3& f = w.detect("/jeux");
        // Fills the catalogue up to its limit.
        for (int i = 1; i <= Form3::kMaxGames; ++i)
            w.search->find("/jeux/", std::to_string(i) + ".bin");
        QVERIFY(w.dialogs.messages.empty());
        // The extra match is still delivered, and it is what stops the search and brings up the
        // one warning, whose text holds the limit.
        QVERIFY(w.search->find("/jeux/", "one too many.bin"));
        QVERIFY(w.search->stopped);
        QCOMPARE(w.dialogs.messages.size(), size_t(1));
        QCOMPARE(w.dialogs.messages[0].icon, ui::MsgIcon::Exclamation);
        QVERIFY(w.dialogs.messages[0].text.find("32766") != std::string::npos);
        QCOMPARE(f.List1.ListCount(), Form3::kMaxGames);
        const std::string stored = w.file();
        // The count stops at the limit and the extra image is never stored.
        QVERIFY(stored.find("\nnbr=32766\n") != std::string::npos);
        QVERIFY(stored.find("jeux32766=/jeux/32766.bin\n") != std::string::npos);
        QVERIFY(stored.find("jeux32767") == std::string::npos);
        // "Continuer" stays offered, so naming can go on with the games that fit.
        QVERIFY(f.Command1.Visible());
    }

    void writesThatFailAreReportedOnceAndNothingMovesOn() {
        Wizard w(true);
        Form1& main = w.start();
        Form3& f = w.detect("/jeux");
        w.search->find("/jeux/", "a.bin");
        w.search->find("/jeux/", "b.bin");
        click(f.Command1);
        w.dialogs.messages.clear();
        const std::string keep = w.catalogue() + ".saved";
        // A folder put where the catalogue was makes every write fail, while the file is kept
        // aside to be restored.
        fs::rename(w.catalogue(), keep);
        fs::create_directory(w.catalogue());
        // The expected error text comes from the catalogue layout, for this path.
        const Message failed{layout::writeFailedMessage(w.catalogue()), ui::MsgIcon::Critical,
                             "Tovrin"};

        // "Suivant": the game stays current with what was typed.
        const std::string shot = screenshot(QString::fromStdString(w.appFolder()), "s.jpg");
        w.dialogs.fileAnswers.push_back(shot);
        click(f.Command5);
        QTest::keyClicks(f.Text2.widget(), "Alpha");
        click(f.Command2);
        // One error per failed press; the game, its fields and the selection stay as they were.
        QCOMPARE(w.dialogs.messages, std::vector<Message>{failed});
        QCOMPARE(f.Text2.Text(), std::string("Alpha"));
        QCOMPARE(f.Text3.Text(), shot);
        QCOMPARE(f.Text1.Text(), std::string("/jeux/a.bin"));
        QCOMPARE(f.List1.ListIndex(), 0);

        // Once the catalogue is back, the same press goes through.
        fs::remove(w.catalogue());
        fs::rename(keep, w.catalogue());
        // The same fields are stored on this press with no new message.
        click(f.Command2);
        QCOMPARE(w.dialogs.messages.size(), size_t(1));
        w.dialogs.fileAnswers.push_back(shot);
        click(f.Command5);
        QTest::keyClicks(f.Text2.widget(), "Beta");
        click(f.Command2);
        QVERIFY(f.Command4.Visible());

        // "J'ai Terminé": no restart advice over a catalogue left unconfigured.
        fs::rename(w.catalogue(), keep);
        fs::create_directory(w.catalogue());
        click(f.Command4);
        // The end reports its failure instead of the restart advice, and the wizard stays open
        // over the hidden main window.
        QCOMPARE(w.dialogs.messages, (std::vector<Message>{failed, failed}));
        QVERIFY(w.forms.IsLoaded(ui::FormId::Form3));
        QVERIFY(!main.Visible());
    }

    void aDetectionThatCannotStoreStopsAndSaysSoOnce() {
        Wizard w(true);
        Form3& f = w.detect("/jeux");
        w.search->find("/jeux/", "a.bin");
        // Writes fail from here while the first match is still waiting for the flush.
        fs::remove(w.catalogue());
        fs::create_directory(w.catalogue());
        w.search->find("/jeux/", "b.bin");
        // The detection's writes reach the disk at the flush timer's tick.
        QVERIFY(f.flushTimer().Enabled());
        // The tick finds the catalogue unwritable: one error, the search stops, "Continuer" is
        // withdrawn and the timer turns off.
        f.flushTimer().onTimer();
        QCOMPARE(w.dialogs.messages.size(), size_t(1));
        QCOMPARE(w.dialogs.messages[0].text, layout::writeFailedMessage(w.catalogue()));
        QVERIFY(w.search->stopped);
        QVERIFY(!f.Command1.Visible());
        QVERIFY(!f.flushTimer().Enabled());
        // A tick that was already on its way when the timer stopped.
        f.flushTimer().onTimer();
        f.widget()->close();
        QCOMPARE(w.dialogs.messages.size(), size_t(1));
    }
};

// Creates the application and runs every slot of Form3Test; the moc include is needed because the
// class with Q_OBJECT lives in this source file.
QTEST_MAIN(Form3Test)
#include "form3_test.moc"
