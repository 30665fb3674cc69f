// The first window of the setup: its controls as designed, where it opens for each state
// of the catalogue, the two "Select" steps, the blinking button, "Detect", and catalogues
// that cannot be written.

#include <QAccessible>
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
using Harness = tovrin::testing::Form1Harness;
using Message = tovrin::testing::ScriptedDialogs::Message;
using tovrin::testing::faceRole;
using tovrin::testing::readFile;
using tovrin::testing::textRole;
using tovrin::testing::toQColor;
using tovrin::testing::writeFile;

namespace {

// Shown when the file dialog is cancelled and no emulator was chosen before.
const Message kNoFile{"Selectionner un fichier!", ui::MsgIcon::Critical, "Tovrin"};
const Message kCancelled{"Abandon opérateur", ui::MsgIcon::Critical, "Tovrin"};
// This message's caption differs from the other two and is compared exactly as it stands.
const Message kNoFolder{"Veuillez selectionner un repertoire pour vos images CD",
                        ui::MsgIcon::Critical, "Tovrinel"};

// Shows the wizard without going through Form1, so the wizard reads the catalogue the test has
// just written.
Form2& openWizard(Harness& h) {
    h.forms.Show(ui::FormId::Form2);
    return *h.forms.Get<Form2>(ui::FormId::Form2);
}

using tovrin::testing::click;

// The catalogue cannot be stored: a folder stands where its file should be.
void blockCatalogue(Harness& h) {
    // The file is removed first because create_directory does not replace an existing file. After
    // that, writes fail and reads find nothing.
    std::filesystem::remove(h.catalogue());
    std::filesystem::create_directory(h.catalogue());
}

// How a control is drawn: its font, its colours, and whether a screen reader reads it.
struct Look {
    ui::Font font;
    // Unset means the test does not check the text colour.
    std::optional<ui::Color> fore;
    std::optional<ui::Color> back;  // an opaque background of that colour
    // Checked as autoFillBackground being off.
    bool transparent;               // the background picture shows through
    // False: the accessible name must be empty and the control marked invisible to assistive
    // tools.
    bool readOut;
};

// Also the window's own background colour, as the size check below shows.
const auto kFormColour = ui::Color::system(ui::SystemColor::WindowText);
constexpr std::nullopt_t kNone = std::nullopt;
const Look kPlain{{"MS Sans Serif", 8.25, false}, kNone, kNone, false, true};
const Look kTitle{{"MS Sans Serif", 12, true}, ui::kRed, kNone, true, true};
const Look kStep{{"MS Sans Serif", 9.75, false}, ui::kRed, kNone, true, true};
// A block in the window's own colour with its designer's caption, which no procedure uses.
const Look kBlock{{"MS Sans Serif", 8.25, false}, kNone, kFormColour, false, false};

// One control as the window was designed: what it reads, its place in twips, its look,
// and the state it opens in at step 1.
struct Design {
    const char* name;
    // A function rather than a pointer to member, so one table can hold controls of different
    // types.
    ui::Control& (*control)(Form2&);
    const char* text;  // nullptr: a picture, which shows no text
    // Twips, as designed; compareTextAndPlace turns them into the widget's geometry.
    int left, top, width, height;
    const Look& look;
    // Valid only at step 1, which is why controlsAsDesigned writes a catalogue that opens there.
    bool visible, enabled;
};

// Turns a pointer to a Form2 member into a plain function. This only compiles for members that
// convert to ui::Control&.
template <auto member>
ui::Control& pick(Form2& f) {
    return f.*member;
}

// Row order matters: addDesignRows passes each entry's index as the "row" column that
// controlsAsDesigned fetches.
const Design kDesign[] = {
    {"Label1", pick<&Form2::Label1>, "Configuration de Tovrin", 2880, 120, 3135, 375, kTitle, true,
     true},
    {"Label2", pick<&Form2::Label2>,
     "Selectionner l' emplacement de  de l'executable de Epsxe (Etape 1/4)", 240, 1080, 6375, 615,
     kStep, true, true},
    {"Text1", pick<&Form2::Text1>, "", 240, 1560, 5295, 375, kPlain, true, true},
    {"Command1", pick<&Form2::Command1>, "Select", 5640, 1560, 735, 375, kPlain, true, true},
    {"Label3", pick<&Form2::Label3>,
     "Selectionner le repertoire ou sont stockeés vos images CD iso,bin,img (Etape 2/4)", 240, 2280,
     6255, 615, kStep, false, true},
    {"Text2", pick<&Form2::Text2>, "", 240, 3000, 4815, 375, kPlain, false, true},
    {"Command2", pick<&Form2::Command2>, "Select", 5160, 3000, 735, 375, kPlain, false, false},
    {"Label4", pick<&Form2::Label4>, "Lancer la detection des jeux(Etape 3/4)", 1320, 3840, 3615,
     255, kStep, false, true},
    {"Command3", pick<&Form2::Command3>, "Detect", 2400, 4440, 1335, 375, kPlain, false, false},
    {"Label5", pick<&Form2::Label5>, "Label5", 1320, 3960, 855, 1095, kBlock, true, true},
    {"Image1", pick<&Form2::Image1>, nullptr, 1200, 0, 9375, 5775, kPlain, true, true},
};

}  // namespace

class Form2Test : public QObject {
    Q_OBJECT

private slots:
    // Each row later builds a fresh harness and wizard, so one control's failure cannot affect
    // another row.
    void controlsAsDesigned_data() { testing::addDesignRows(kDesign); }
    void controlsAsDesigned() {
        QFETCH(int, row);
        const Design& d = kDesign[row];
        Harness h;
        // Minimal catalogue, exe still empty, so the wizard opens at step 1 where the table's
        // visible and enabled flags apply.
        writeFile(h.catalogue(), "[config]\r\nconfig=0\r\n[isos]\r\ndir=\r\n[exe] \r\nexe=\r\n");
        Form2& f = openWizard(h);
        QCOMPARE(f.Caption(), std::string());
        // Pixel size of the window, checked separately from the twip places of its controls.
        QCOMPARE(f.widget()->size(), QSize(620, 386));
        QCOMPARE(f.widget()->palette().color(QPalette::Window), toQColor(kFormColour));

        ui::Control& c = d.control(f);
        QWidget* w = c.widget();
        testing::compareTextAndPlace(c, d.text, d.left, d.top, d.width, d.height);
        // QCOMPARE inside a helper only returns from that helper, so the test must stop here
        // itself once a check there has failed.
        if (QTest::currentTestFailed()) return;
        const Look& look = d.look;
        QCOMPARE(w->font().family(), QString::fromStdString(look.font.family));
        QCOMPARE(w->font().pointSizeF(), look.font.points);
        QCOMPARE(w->font().bold(), look.font.bold);
        // textRole and faceRole pick the palette role that fits the widget's kind, so labels and
        // buttons are checked the same way.
        if (look.fore) QCOMPARE(w->palette().color(textRole(w)), toQColor(*look.fore));
        if (look.back) {
            QVERIFY(w->autoFillBackground());
            QCOMPARE(w->palette().color(faceRole(w)), toQColor(*look.back));
        }
        if (look.transparent) QVERIFY(!w->autoFillBackground());
        QCOMPARE(c.Visible(), d.visible);
        QCOMPARE(c.Enabled(), d.enabled);

        // A screen reader hears each caption; a box or a picture without one is named.
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(w);
        QVERIFY(a11y);
        const QString heard = a11y->text(QAccessible::Name);
        // Three cases: hidden from the reader, its caption heard, or, with no caption, some
        // non-blank name.
        if (!look.readOut)
            QVERIFY(heard.isEmpty() && a11y->state().invisible);
        else if (d.text && *d.text)
            QVERIFY2(heard.contains(QString::fromUtf8(d.text)), qPrintable(heard));
        else
            QVERIFY(!heard.trimmed().isEmpty());
    }

    void opensAtTheStepTheCatalogueReached_data() {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("text2");

        // Without a file every value reads as "---". That is not blank, so both steps count as
        // done and the wizard opens at step 3.
        QTest::newRow("no catalogue") << false << "" << 3 << "---"
                                      << "---";
        QTest::newRow("minimal file by hand")
            << true << "[config]\r\nconfig=0\r\n[isos]\r\ndir=\r\n[exe] \r\nexe=\r\n"
            << 1 << ""
            << "";
        // An emulator of spaces only counts as unset, so the wizard stays at step 1 even with a
        // folder already written.
        QTest::newRow("blank emulator") << true << "[exe]\nexe=   \n[isos]\ndir=/jeux\n"
                                        << 1 << ""
                                        << "";
        QTest::newRow("emulator, empty folder")
            << true << "[exe]\nexe=/emu/epsxe.exe\n[isos]\ndir=\n"
            << 2 << "/emu/epsxe.exe"
            << "";
        // A missing section reads as "---" like a missing file, which is enough for step 3.
        QTest::newRow("emulator, no isos section") << true << "[exe]\nexe=/emu/epsxe.exe\n"
                                                   << 3 << "/emu/epsxe.exe"
                                                   << "---";
        QTest::newRow("both chosen") << true << "[exe]\nexe=/emu/epsxe.exe\n[isos]\ndir=/jeux\n"
                                     << 3 << "/emu/epsxe.exe"
                                     << "/jeux";
    }
    void opensAtTheStepTheCatalogueReached() {
        QFETCH(bool, withFile);
        QFETCH(QString, ini);
        QFETCH(int, step);
        QFETCH(QString, text1);
        QFETCH(QString, text2);
        Harness h;
        if (withFile) writeFile(h.catalogue(), ini.toStdString());
        Form2& f = openWizard(h);

        QVERIFY(f.Visible());
        QCOMPARE(f.Caption(), std::string());
        QCOMPARE(int(f.etape()), step);
        QCOMPARE(QString::fromStdString(f.Text1.Text()), text1);
        // Text2 is only compared from step 2; at step 1 its content is not checked.
        if (step > 1) QCOMPARE(QString::fromStdString(f.Text2.Text()), text2);
        QVERIFY(f.Command1.Visible() && f.Command1.Enabled());
        // Step 2's controls show from step 2 on; step 3's only at step 3.
        for (ui::Control* c : std::initializer_list<ui::Control*>{&f.Label3, &f.Text2, &f.Command2})
            QCOMPARE(c->Visible(), step >= 2);
        QCOMPARE(f.Command2.Enabled(), step >= 2);
        QCOMPARE(f.Label4.Visible(), step == 3);
        QCOMPARE(f.Command3.Visible(), step == 3);
        QCOMPARE(f.Command3.Enabled(), step == 3);
        QVERIFY(f.Label5.Visible());
        QVERIFY(f.Timer1.Enabled());
        QVERIFY(h.dialogs.messages.empty());
        // Both boxes are locked, so the paths change only through the Select buttons.
        QVERIFY(f.Text1.Locked() && f.Text2.Locked());
    }

    void theCurrentStepsButtonBlinksAndStaysClickable() {
        Harness h;
        writeFile(h.catalogue(), "[exe]\nexe=\n");
        Form2& f = openWizard(h);
        QCOMPARE(f.Timer1.Interval(), 500);
        QStringList captions;
        for (int i = 0; i < 3; ++i) {
            // Ticks are fired directly, so the test needs no real 500 ms waits. The first tick
            // blanks the caption, giving "", "Select", "".
            f.Timer1.onTimer();
            captions << QString::fromStdString(f.Command1.Caption());
        }
        QCOMPARE(captions, (QStringList{"", "Select", ""}));
        // Blank, it still takes the click.
        h.dialogs.fileAnswers.push_back("/emu/epsxe.exe");
        // A click on the blank face still counts: the dialog answers and the wizard moves on.
        click(f.Command1);
        QCOMPARE(int(f.etape()), 2);
        // Advancing puts back the caption of the button that stops blinking, and the next tick
        // blinks Command2 instead.
        QCOMPARE(f.Command1.Caption(), std::string("Select"));
        f.Timer1.onTimer();
        QCOMPARE(f.Command2.Caption(), std::string());
        QCOMPARE(f.Command1.Caption(), std::string("Select"));
    }

    void choosingTheEmulator() {
        Harness h;
        writeFile(h.catalogue(), "[exe]\nexe=\n[isos]\ndir=\n");
        Form2& f = openWizard(h);

        // A cancel before any choice: the message, nothing written.
        click(f.Command1);
        // Nothing queued, so the dialog reports a cancel. With no earlier choice this gives
        // kNoFile and writes nothing.
        QCOMPARE(h.dialogs.messages, std::vector<Message>{kNoFile});
        QCOMPARE(h.dialogs.fileRequests.at(0).filter,
                 std::string("Executable(*.exe)|*.exe|Programmes|*"));
        QCOMPARE(int(f.etape()), 1);
        QVERIFY(!f.Command2.Visible());
        QCOMPARE(readFile(h.catalogue()), std::string("[exe]\nexe=\n[isos]\ndir=\n"));

        // Any file is taken, whatever its name.
        h.dialogs.fileAnswers.push_back("/emu/notes.txt");
        click(f.Command1);
        QCOMPARE(f.Text1.Text(), std::string("/emu/notes.txt"));
        // Only the exe value changes; LF line ends and section order stay as they were.
        QCOMPARE(readFile(h.catalogue()), std::string("[exe]\nexe=/emu/notes.txt\n[isos]\ndir=\n"));
        QCOMPARE(int(f.etape()), 2);
        QVERIFY(f.Label3.Visible() && f.Text2.Visible() && f.Command2.Visible() &&
                f.Command2.Enabled());

        // A later cancel gives the file chosen before, which is written again.
        writeFile(h.catalogue(), "[exe]\nexe=\n[isos]\ndir=\n");
        click(f.Command1);
        // The dialog opens on that earlier choice, and no second message appears.
        QCOMPARE(h.dialogs.fileRequests.back().current, std::string("/emu/notes.txt"));
        QCOMPARE(readFile(h.catalogue()), std::string("[exe]\nexe=/emu/notes.txt\n[isos]\ndir=\n"));
        QCOMPARE(h.dialogs.messages.size(), size_t(1));
    }

    void choosingTheFolder() {
        Harness h;
        writeFile(h.catalogue(), "[exe]\nexe=/emu/epsxe.exe\n[isos]\ndir=\n");
        Form2& f = openWizard(h);

        // Cancelling the folder dialog gives kCancelled and leaves Text2 and the step as they
        // were.
        click(f.Command2);
        QCOMPARE(h.dialogs.folderTitles, std::vector<std::string>{"Choisir un répertoire"});
        QCOMPARE(h.dialogs.messages, std::vector<Message>{kCancelled});
        QCOMPARE(f.Text2.Text(), std::string());
        QCOMPARE(int(f.etape()), 2);
        QVERIFY(!f.Command3.Visible());

        h.dialogs.folderAnswers.push_back("/home/joueur/Mes jeux PS1");
        click(f.Command2);
        QCOMPARE(f.Text2.Text(), std::string("/home/joueur/Mes jeux PS1"));
        QCOMPARE(readFile(h.catalogue()),
                 std::string("[exe]\nexe=/emu/epsxe.exe\n[isos]\ndir=/home/joueur/Mes jeux PS1\n"));
        // A chosen folder is written to dir= and opens step 3.
        QCOMPARE(int(f.etape()), 3);
        QVERIFY(f.Label4.Visible() && f.Command3.Visible() && f.Command3.Enabled());
        // Command2's caption is reset to "Select" now that step 3's button is the one to blink.
        QCOMPARE(f.Command2.Caption(), std::string("Select"));
    }

    void aNewEmulatorAtStepThreeGoesBackToStepTwo() {
        Harness h;
        writeFile(h.catalogue(), "[exe]\nexe=/emu/a.exe\n[isos]\ndir=/jeux\n");
        Form2& f = openWizard(h);
        // One tick at step 3 blanks Detect.
        f.Timer1.onTimer();
        QCOMPARE(f.Command3.Caption(), std::string());
        h.dialogs.fileAnswers.push_back("/emu/b.exe");
        click(f.Command1);
        // Choosing an emulator again goes back to step 2.
        QCOMPARE(int(f.etape()), 2);
        f.Timer1.onTimer();
        f.Timer1.onTimer();
        // "Detect" stays usable but keeps the face it had when it stopped blinking.
        QVERIFY(f.Command3.Visible() && f.Command3.Enabled());
        // Detect stays shown and enabled, but no later tick touches its blank face, because the
        // blinking has moved to Command2.
        QCOMPARE(f.Command3.Caption(), std::string());
    }

    void detectStartsANewCatalogue_data() {
        QTest::addColumn<QString>("isos");
        QTest::addColumn<bool>("opensDetection");
        QTest::addColumn<QString>("remaining");

        // Only these sections survive a Detect. The game, name, count and image sections are
        // removed whether or not detection opens.
        const QString kept =
            "[config]\nconfig=0\n[exe]\nexe=/emu/epsxe.exe\n"
            "[config_jeux]\npluginjeux1=gpuPeteOpenGL2.dll\nconfigjeux1=jeux1.reg\n";
        // The kept dir line ends up after the surviving sections.
        QTest::newRow("with a folder") << "[isos]\ndir=/jeux\n"
                                       << true << kept + "[isos]\ndir=/jeux\n";
        // An empty or blank folder still has the catalogue emptied, then stops with kNoFolder and
        // leaves the wizard at step 3.
        QTest::newRow("empty folder") << "[isos]\ndir=\n" << false << kept + "[isos]\ndir=\n";
        QTest::newRow("blank folder") << "[isos]\ndir=   \n" << false << kept + "[isos]\ndir=   \n";
        // With no isos section the search starts on "---", the value read for a missing key.
        QTest::newRow("no isos section") << "" << true << kept;
    }
    void detectStartsANewCatalogue() {
        QFETCH(QString, isos);
        QFETCH(bool, opensDetection);
        QFETCH(QString, remaining);
        Harness h;
        testing::ScriptedFileSearch* search = nullptr;
        // The factory hands the search over as a unique_ptr and keeps a raw pointer, so the test
        // can read its start count and folder afterwards.
        h.services.makeFileSearch = [&] {
            auto s = std::make_unique<testing::ScriptedFileSearch>();
            search = s.get();
            return s;
        };
        const std::string games =
            "[config]\nconfig=1\n[exe]\nexe=/emu/epsxe.exe\n[jeux]\njeux1=/jeux/a.bin\n"
            "[nom]\nnom1=Alpha\n[nombre_de_jeux]\nnbr=1\nsys=2\n[image]\nimage1=/a.jpg\n"
            "[config_jeux]\npluginjeux1=gpuPeteOpenGL2.dll\nconfigjeux1=jeux1.reg\n";
        writeFile(h.catalogue(), games + "[isos]\ndir=/jeux\n");
        Form2& f = openWizard(h);
        // The folder as it stands when "Detect" is pressed, whatever it was at the start.
        writeFile(h.catalogue(), games + isos.toStdString());
        // The tick blanks Detect first, so the check on its caption shows that the click puts
        // "Detect" back and stops the timer.
        f.Timer1.onTimer();
        click(f.Command3);

        QVERIFY(!f.Timer1.Enabled());
        QCOMPARE(f.Command3.Caption(), std::string("Detect"));
        QCOMPARE(QString::fromStdString(readFile(h.catalogue())), remaining);
        QCOMPARE(h.forms.IsLoaded(ui::FormId::Form3), opensDetection);
        if (opensDetection) {
            QVERIFY(h.dialogs.messages.empty());
            QVERIFY(!f.Visible());
            QVERIFY(h.forms.Find(ui::FormId::Form3)->Visible());
            // Exactly one search is started per click.
            QCOMPARE(search->starts, 1);
            QCOMPARE(search->SearchFolder, std::string(isos.isEmpty() ? "---" : "/jeux"));
        } else {
            QCOMPARE(h.dialogs.messages, std::vector<Message>{kNoFolder});
            QVERIFY(f.Visible());
            QCOMPARE(int(f.etape()), 3);
        }

        // Pressing it again, once the detection window is closed, empties the catalogue anew.
        if (opensDetection) h.forms.Unload(ui::FormId::Form3);
        QVERIFY(f.Visible());
        // A name written after the first Detect is gone after the second. ReadIni returns its
        // default when the key is missing.
        WriteIni("nom", "nom1", "Beta", h.catalogue());
        click(f.Command3);
        QCOMPARE(ReadIni("nom", "nom1", h.catalogue(), "absent"), std::string("absent"));
    }

    void aCatalogueThatCannotBeWrittenIsReportedAndTheStepStays() {
        Harness h;
        blockCatalogue(h);
        Form2& f = openWizard(h);
        // Reading a directory finds no values, so both texts show "---" and the wizard opens at
        // step 3.
        QCOMPARE(int(f.etape()), 3);  // nothing readable: "---" everywhere
        const Message failed{layout::writeFailedMessage(h.catalogue()), ui::MsgIcon::Critical,
                             "Tovrin"};

        h.dialogs.fileAnswers.push_back("/emu/epsxe.exe");
        // The failed write gives the layout's message. Text1 keeps "---", so the box changes only
        // after a successful write.
        click(f.Command1);
        QCOMPARE(h.dialogs.messages, std::vector<Message>{failed});
        QCOMPARE(f.Text1.Text(), std::string("---"));
        QCOMPARE(int(f.etape()), 3);

        h.dialogs.folderAnswers.push_back("/jeux");
        click(f.Command2);
        QCOMPARE(h.dialogs.messages.size(), size_t(2));
        QCOMPARE(h.dialogs.messages.back(), failed);
        QCOMPARE(f.Text2.Text(), std::string("---"));

        // Detect fails while emptying the catalogue, before any folder check, and so never opens
        // Form3.
        click(f.Command3);
        QCOMPARE(h.dialogs.messages.size(), size_t(3));
        QCOMPARE(h.dialogs.messages.back(), failed);
        QVERIFY(!h.forms.IsLoaded(ui::FormId::Form3));
    }

    void closingItBringsTheMainWindowBack() {
        Harness h;
        writeFile(h.catalogue(), "[config]\nconfig=0\n[exe]\nexe=\n");
        Form1& main = h.start();
        QVERIFY(main.Visible());
        // Messages from start-up are dropped, so the final check sees only what closing the wizard
        // adds.
        h.dialogs.messages.clear();
        // The button blinks, so the test waits for a tick that shows it before clicking.
        QTRY_VERIFY(main.Command1.Visible());  // it blinks
        click(main.Command1);
        QTRY_VERIFY(h.forms.IsLoaded(ui::FormId::Form2));
        QVERIFY(!main.Visible());
        h.forms.Find(ui::FormId::Form2)->widget()->close();
        QVERIFY(!h.forms.IsLoaded(ui::FormId::Form2));
        QVERIFY(main.Visible());
        QVERIFY(!h.ended);
        QVERIFY(h.dialogs.messages.empty());

        // The menu entry opens it the same way.
        main.m_configuration.onClick();
        QVERIFY(h.forms.Find(ui::FormId::Form2)->Visible());
        QVERIFY(!main.Visible());
    }
};

QTEST_MAIN(Form2Test)
#include "form2_test.moc"
