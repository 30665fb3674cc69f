// The add-a-game form: its controls, the three checks, the count in every shape it can
// take, the writes and the messages, a catalogue that cannot be written, and the way
// back to the main window listing the new game.

#include "add_game/form4.h"

#include <QAccessible>
#include <QTest>
#include <fstream>

#include "catalogue/module1.h"
#include "tests/support/failing_writes.h"
#include "tests/support/focus_chain.h"
#include "tests/support/form1_harness.h"
#include "tests/support/mouse_input.h"
#include "tests/support/stand_in_form.h"
#include "ui/qt/native.h"

using namespace tovrin;
using ui::FormId;
using Message = tovrin::testing::ScriptedDialogs::Message;

namespace {

// Expected message boxes as text, icon and title. The comparisons are exact, so the titles differ
// as the form shows them: "Tovrinel" for the empty-field message, "Tovrin.exe" for the others.
const Message kEmptyField{"tout les champs doivent être remplis", ui::MsgIcon::Critical,
                          "Tovrinel"};
const Message kNotConfigured{"vous devez d'abord configurer le launcher!", ui::MsgIcon::Critical,
                             "Tovrin.exe"};
const Message kAdded{"Le jeu à été rajouté,Relancer l'application une fois tout les jeux rajoutés",
                     ui::MsgIcon::None, "Tovrin.exe"};

// The add-a-game form over test services, with the main window and a stand-in wizard.
struct Harness : testing::Form1Harness {
    Harness() { testing::registerStandIn(forms, FormId::Form2); }
    // The catalogue is written before the form is shown; an empty text gives an empty catalogue
    // file.
    Form4& open(const std::string& catalogueText) {
        testing::writeFile(catalogue(), catalogueText);
        forms.Show(FormId::Form4);
        return *forms.Get<Form4>(FormId::Form4);
    }
    // The "<absent>" default tells a missing key apart from a key that holds an empty value.
    std::string read(const char* section, const std::string& key) const {
        return ReadIni(section, key, catalogue(), "<absent>");
    }
};

// Sets the three boxes directly, without the Select buttons. This is the only way into Text1 and
// Text2, which are locked against typing.
void fill(Form4& form, const std::string& image, const std::string& shot, const std::string& name) {
    form.Text1.setText(image);
    form.Text2.setText(shot);
    form.Text3.setText(name);
}

// A real mouse click on "Ajouter", so the button's own click handling runs.
void pressAdd(Form4& form) {
    QTest::mouseClick(form.Command4.widget(), Qt::LeftButton);
}

}  // namespace

class Form4Test : public QObject {
    Q_OBJECT

private slots:
    void controlsAsDesigned() {
        Harness h;
        Form4& form = h.open("");
        QCOMPARE(form.Caption(), std::string("Ajouter un jeu PSx"));
        // The window's size is in pixels. The control positions below are in the units the
        // controls themselves report.
        QCOMPARE(form.widget()->size(), QSize(636, 290));
        struct Expected {
            ui::Control* control;
            std::string text;
            int left, top, width, height;
        };
        const Expected expected[] = {
            {&form.Label1, "Selectionner l'image CD (img,bin,iso)", 3360, 600, 3975, 375},
            {&form.Text1, "", 3000, 960, 5055, 375},
            {&form.Command1, "Select", 8280, 960, 1095, 375},
            {&form.Label2, "Selectionner une image pour ce jeu", 3600, 1680, 3255, 375},
            {&form.Text2, "", 3360, 2040, 4695, 375},
            {&form.Command2, "Select", 8280, 2040, 1095, 375},
            {&form.Label3, "Entrer un nom", 4920, 2760, 1455, 375},
            {&form.Text3, "", 3840, 3000, 4215, 375},
            {&form.Command4, "Ajouter", 8280, 3000, 1095, 375},
            {&form.Image1, "", 0, 0, 4455, 4335},
        };
        for (const Expected& e : expected) {
            QCOMPARE(e.control->Left(), e.left);
            QCOMPARE(e.control->Top(), e.top);
            QCOMPARE(e.control->Width(), e.width);
            QCOMPARE(e.control->Height(), e.height);
            QVERIFY(e.control->Visible() && e.control->Enabled());
            QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(e.control->widget());
            QVERIFY(a11y);
            // Name and Value are joined because a label may expose its caption as Name while a
            // text box may expose its text as Value.
            const QString name = a11y->text(QAccessible::Name) + a11y->text(QAccessible::Value);
            // An empty expected text skips the content check, yet the next line still demands a
            // non-empty Name from every control, including the empty boxes and Image1.
            if (!e.text.empty()) QVERIFY(name.contains(QString::fromStdString(e.text)));
            QVERIFY2(!a11y->text(QAccessible::Name).isEmpty(), e.text.c_str());
        }
        QVERIFY(form.Text1.Locked());
        QVERIFY(form.Text2.Locked());
        QVERIFY(!form.Text3.Locked());
        for (ui::Label* label : {&form.Label1, &form.Label2, &form.Label3}) {
            // The three labels draw red text with no filled background behind it.
            QCOMPARE(label->widget()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
            QVERIFY(!label->widget()->autoFillBackground());
        }
        QCOMPARE(form.CommonDialog1.Filter(),
                 std::string("images CD(*.iso,*.bin,*.img)|*.iso;*.bin;*.img"));
        QCOMPARE(form.CommonDialog2.Filter(), std::string("images(*.jpg,*.bmp)|*.jpg;*.bmp"));

        // Tab walks Text1, Text2, Command1, Command2, Command4, Text3.
        const std::vector<QWidget*> order{form.Text1.widget(),    form.Text2.widget(),
                                          form.Command1.widget(), form.Command2.widget(),
                                          form.Command4.widget(), form.Text3.widget()};
        // tabChain follows Tab from Text1; the vector must match that chain in order.
        QCOMPARE(testing::tabChain(form.Text1.widget()), order);
    }

    // The "Select" buttons: a cancel before any choice leaves the box empty, a cancel
    // afterwards keeps the last file chosen.
    void selectButtonsFillTheirBoxes() {
        Harness h;
        Form4& form = h.open("");
        // Each file dialog takes the next answer in turn, and nullopt stands for a cancel. Click 1
        // cancels and the box stays empty, click 2 picks ff7.bin, click 3 cancels and ff7.bin
        // stays, and Command2 takes the fourth answer.
        h.dialogs.fileAnswers = {std::nullopt, std::string("/cd/ff7.bin"), std::nullopt,
                                 std::string("/shots/ff7.jpg")};
        QTest::mouseClick(form.Command1.widget(), Qt::LeftButton);
        QCOMPARE(form.Text1.Text(), std::string());
        QTest::mouseClick(form.Command1.widget(), Qt::LeftButton);
        QTest::mouseClick(form.Command1.widget(), Qt::LeftButton);
        QCOMPARE(form.Text1.Text(), std::string("/cd/ff7.bin"));
        QTest::mouseClick(form.Command2.widget(), Qt::LeftButton);
        QCOMPARE(form.Text2.Text(), std::string("/shots/ff7.jpg"));
        // The last request came from Command2, so it must carry the screenshot filter rather than
        // the CD filter.
        QCOMPARE(h.dialogs.fileRequests.back().filter,
                 std::string("images(*.jpg,*.bmp)|*.jpg;*.bmp"));
        QVERIFY(h.dialogs.messages.empty());
    }

    void everyBoxMustBeFilled_data() {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("shot");
        QTest::addColumn<QString>("name");
        // Each row leaves at least one box empty, and the empty-field message must follow in every
        // case.
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "";
        QTest::newRow("no CD image") << ""
                                     << "/s.jpg"
                                     << "Nom";
        QTest::newRow("no screenshot") << "/cd.bin"
                                       << ""
                                       << "Nom";
        QTest::newRow("no name") << "/cd.bin"
                                 << "/s.jpg"
                                 << "";
    }
    void everyBoxMustBeFilled() {
        QFETCH(QString, image);
        QFETCH(QString, shot);
        QFETCH(QString, name);
        Harness h;
        const std::string catalogue = "[nombre_de_jeux]\nnbr=3\n";
        Form4& form = h.open(catalogue);
        fill(form, image.toStdString(), shot.toStdString(), name.toStdString());
        pressAdd(form);
        QCOMPARE(h.dialogs.messages, std::vector<Message>{kEmptyField});
        // The catalogue must be unchanged byte for byte, the name box keeps its text and the form
        // stays open.
        QCOMPARE(testing::readFile(h.catalogue()), catalogue);
        QCOMPARE(form.Text3.Text(), name.toStdString());
        QVERIFY(form.Visible());
    }

    // The count as the catalogue holds it; a count that gives no next game number sends
    // the user to the setup wizard and writes nothing.
    void gameCount_data() {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<int>("added");
        QTest::newRow("3") << "[config]\nconfig=1\n[nombre_de_jeux]\nnbr=3\n" << 4;
        QTest::newRow("0, not configured") << "[config]\nconfig=0\n[nombre_de_jeux]\nnbr=0\n" << 1;
        QTest::newRow("32766") << "[nombre_de_jeux]\nnbr=32766\n" << 32767;
        QTest::newRow("32767") << "[nombre_de_jeux]\nnbr=32767\n" << 0;
        QTest::newRow("beyond 16 bits") << "[nombre_de_jeux]\nnbr=40000\n" << 0;
        QTest::newRow("letters") << "[nombre_de_jeux]\nnbr=trois\n" << 0;
        QTest::newRow("empty") << "[nombre_de_jeux]\nnbr=\n" << 0;
        QTest::newRow("missing key") << "[config]\nconfig=1\n" << 0;
    }
    void gameCount() {
        QFETCH(QString, catalogue);
        QFETCH(int, added);
        Harness h;
        Form4& form = h.open(catalogue.toStdString());
        // A name made of two blanks does not count as an empty box for the empty-field check.
        fill(form, "/cd/Final Fantasy VII.bin", "/shots/ff7.jpg", "  ");
        pressAdd(form);

        if (added == 0) {
            QCOMPARE(h.dialogs.messages, std::vector<Message>{kNotConfigured});
            QCOMPARE(testing::readFile(h.catalogue()), catalogue.toStdString());
            QVERIFY(h.forms.Find(FormId::Form2) && h.forms.Find(FormId::Form2)->Visible());
            QVERIFY(h.forms.IsLoaded(FormId::Form4));
            QVERIFY(!form.Visible());
            QCOMPARE(form.Text1.Text(), std::string("/cd/Final Fantasy VII.bin"));
            QCOMPARE(form.Text3.Text(), std::string("  "));
            return;
        }
        // For nbr=3, n is "4", so the writes go to nbr=4 and the keys nom4, image4 and jeux4.
        const std::string n = std::to_string(added);
        QCOMPARE(h.dialogs.messages, std::vector<Message>{kAdded});
        QCOMPARE(h.read("nombre_de_jeux", "nbr"), n);
        // Blanks are no empty box; the catalogue reads them back as an empty name.
        QCOMPARE(h.read("nom", "nom" + n), std::string());
        QCOMPARE(h.read("image", "image" + n), std::string("/shots/ff7.jpg"));
        QCOMPARE(h.read("jeux", "jeux" + n), std::string("/cd/Final Fantasy VII.bin"));
        // After a success all three boxes are cleared and the form stays open; the wizard is never
        // loaded.
        for (ui::TextBox* box : {&form.Text1, &form.Text2, &form.Text3})
            QCOMPARE(box->Text(), std::string());
        QVERIFY(form.Visible());
        QVERIFY(!h.forms.IsLoaded(FormId::Form2));

        // The boxes are empty again: a second press asks for them.
        pressAdd(form);
        // back() is used because the list already holds kAdded from the first press.
        QCOMPARE(h.dialogs.messages.back(), kEmptyField);
    }

    void writesComeInOrderIntoANewSection() {
        Harness h;
        Form4& form = h.open("[nombre_de_jeux]\nnbr=0\n");
        fill(form, "/cd/a.bin", "/shots/a.jpg", "A");
        pressAdd(form);
        // Sections missing from the catalogue are appended in the order written: nom, then image,
        // then jeux. Each new line keeps the file's own LF line ends.
        QCOMPARE(testing::readFile(h.catalogue()),
                 std::string("[nombre_de_jeux]\nnbr=1\n[nom]\nnom1=A\n[image]\n"
                             "image1=/shots/a.jpg\n[jeux]\njeux1=/cd/a.bin\n"));
    }

    // A catalogue that cannot be written: no success message, nothing half-written, and
    // the boxes keep what the user typed.
    void catalogueThatCannotBeWritten() {
        Harness h;
        const std::string catalogue = "[config]\nconfig=1\n[nombre_de_jeux]\nnbr=3\n";
        Form4& form = h.open(catalogue);
        fill(form, "/cd/a.bin", "/shots/a.jpg", "A");
        {
            // Writes fail only while blocked lives. The inner braces release it before the checks
            // that read the file.
            testing::FailingWrites blocked;
            pressAdd(form);
        }
        QCOMPARE(testing::readFile(h.catalogue()), catalogue);
        QCOMPARE(h.dialogs.messages.size(), size_t(1));
        const auto& message = h.dialogs.messages[0];
        QCOMPARE(message.icon, ui::MsgIcon::Critical);
        // The error must name the catalogue path and must not be the success text.
        QVERIFY2(message.text.find(h.catalogue()) != std::string::npos, message.text.c_str());
        QVERIFY(message.text != kAdded.text);
        QCOMPARE(form.Text1.Text(), std::string("/cd/a.bin"));
        QCOMPARE(form.Text2.Text(), std::string("/shots/a.jpg"));
        QCOMPARE(form.Text3.Text(), std::string("A"));
        QVERIFY(form.Visible());
    }

    // A value the catalogue cannot hold (a line break in a file name) is refused, and
    // the count does not move on to a half-added game.
    void refusedValueLeavesTheCount() {
        Harness h;
        Form4& form = h.open("[nombre_de_jeux]\nnbr=3\n");
        // A line break in the CD path cannot be stored as one catalogue value, so the add is
        // refused.
        fill(form, "/cd/a\nb.bin", "/shots/a.jpg", "A");
        pressAdd(form);
        // The count stays at 3, so no later add will skip or reuse a half-written number.
        QCOMPARE(h.read("nombre_de_jeux", "nbr"), std::string("3"));
        QCOMPARE(h.dialogs.messages.size(), size_t(1));
        QCOMPARE(h.dialogs.messages[0].icon, ui::MsgIcon::Critical);
        QCOMPARE(form.Text1.Text(), std::string("/cd/a\nb.bin"));
    }

    // A double click on "Ajouter" adds the game once.
    void doubleClickAddsOnce() {
        Harness h;
        Form4& form = h.open("[nombre_de_jeux]\nnbr=3\n");
        // The window must be exposed before the gesture, or the double click may not reach the
        // button.
        QVERIFY(QTest::qWaitForWindowExposed(form.widget()));
        fill(form, "/cd/a.bin", "/shots/a.jpg", "A");
        testing::mouse(form.Command4.widget(), testing::Gesture::DoubleClick);
        // Exactly one message: the second click of the pair neither adds again nor complains about
        // the boxes it just emptied.
        QCOMPARE(h.dialogs.messages, std::vector<Message>{kAdded});
        QCOMPARE(h.read("nombre_de_jeux", "nbr"), std::string("4"));
    }

    // From the main window's menu to the form and back: the main window comes back
    // loaded anew, lists the new game, and ends the running emulators again.
    void roundTripFromTheMainWindow() {
        Harness h;
        testing::writeFile(h.catalogue(),
                           "[config]\nconfig=1\n[nombre_de_jeux]\nnbr=1\n[nom]\nnom1=Tekken 3\n");
        Form1& first = h.start();
        // Triggering the "add a game" menu entry unloads the main window and shows Form4.
        first.m_ajout.nativeEntry()->trigger();
        QVERIFY(!h.forms.IsLoaded(FormId::Form1));
        auto* form = h.forms.Get<Form4>(FormId::Form4);
        QVERIFY(form && form->Visible());

        fill(*form, "/cd/ape.bin", "/shots/ape.jpg", "Ape Escape");
        pressAdd(*form);
        // The log is cleared after the add, so only what follows the close is compared.
        h.log.clear();
        // Closing Form4 unloads it and brings back a new main window.
        form->widget()->close();
        QVERIFY(!h.forms.IsLoaded(FormId::Form4));

        Form1* again = h.forms.Get<Form1>(FormId::Form1);
        QVERIFY(again && again->Visible());
        // The new main window lists both games: Tekken 3 first and Ape Escape at index 1, with the
        // first entry selected.
        QCOMPARE(again->List1.ListCount(), 2);
        QCOMPARE(again->List1.List(1), std::string("Ape Escape"));
        QCOMPARE(again->List1.ListIndex(), 0);
        // Loading the main window again ends the emulator once, and the application itself does
        // not quit.
        QCOMPARE(h.log, testing::Log{"kill epsxe.exe"});
        QVERIFY(!h.ended);
    }

    // After the failure path the same hidden form comes back with its boxes as they were.
    void hiddenFormComesBackAsItWasLeft() {
        Harness h;
        testing::writeFile(h.catalogue(), "[config]\nconfig=1\n[nombre_de_jeux]\nnbr=1\n");
        h.start().m_ajout.nativeEntry()->trigger();
        auto* form = h.forms.Get<Form4>(FormId::Form4);
        // Emptying the count before the press sends the form down the refusal path: it is hidden,
        // and the wizard is shown.
        QVERIFY(WriteIni("nombre_de_jeux", "nbr", "", h.catalogue()));
        fill(*form, "/cd/a.bin", "", "A");
        form->Text2.setText("/shots/a.jpg");
        pressAdd(*form);
        QVERIFY(!form->Visible());

        // The count is put back before the wizard closes and the main window returns.
        QVERIFY(WriteIni("nombre_de_jeux", "nbr", "1", h.catalogue()));
        h.forms.Unload(FormId::Form2);  // the wizard closes: the main window comes back
        Form1* main = h.forms.Get<Form1>(FormId::Form1);
        QVERIFY(main && main->Visible());
        main->m_ajout.nativeEntry()->trigger();
        // The same pointer comes back: the hidden Form4 is shown again rather than made anew, so
        // Text3 still reads "A".
        QCOMPARE(h.forms.Get<Form4>(FormId::Form4), form);
        QVERIFY(form->Visible());
        QCOMPARE(form->Text3.Text(), std::string("A"));
    }
};

QTEST_MAIN(Form4Test)
#include "form4_test.moc"
