// The edit panel below the game list: its controls as designed, opening it on a
// right-clicked game, the "..." buttons, "OK" with its writes and the refilled list, and
// what happens when the catalogue cannot be written or its count read.

#include <QAccessible>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <optional>

#include "catalogue/module1.h"
#include "tests/support/control_table.h"
#include "tests/support/failing_writes.h"
#include "tests/support/focus_chain.h"
#include "tests/support/form1_harness.h"
#include "tests/support/list_input.h"
#include "tests/support/mouse_input.h"
#include "ui/qt/native.h"

using namespace tovrin;
using testing::Gesture;
using tovrin::testing::faceRole;
using tovrin::testing::textRole;
using tovrin::testing::toQColor;

namespace {

const std::string kThreeGames =
    "[config]\nconfig=1\n[nombre_de_jeux]\nnbr=3\n"
    "[nom]\nnom1=Tekken 3\nnom2=Ape Escape\nnom3=Vagrant Story\n"
    "[jeux]\njeux1=/cd/tekken.bin\njeux2=/cd/ape.bin\njeux3=/cd/vagrant.bin\n"
    "[image]\nimage1=/shots/tekken.jpg\nimage3=/shots/vagrant.jpg\n";

std::string read(const testing::Form1Harness& h, const char* section, const std::string& key) {
    return ReadIni(section, key, h.catalogue(), "<absent>");
}

std::vector<ui::Control*> panelControls(Form1& f) {
    return {&f.Image4, &f.Label1,   &f.Text1,  &f.Command4, &f.Label3,
            &f.Text2,  &f.Command5, &f.Label2, &f.Text3,    &f.Command6};
}

// Opens the panel the way a user does: a right click on the row, then the game menu.
void openPanelOn(Form1& form, int row) {
    testing::mouse(testing::viewport(form.List1), Gesture::Click, Qt::RightButton, {},
                   testing::rowCentre(form.List1, row));
    QTRY_VERIFY(form.m_jeux.nativeMenu()->isVisible());
    form.m_modifier.nativeEntry()->trigger();
    form.m_jeux.nativeMenu()->hide();
}

// One control of the panel as the window was designed: what it reads, its place in twips,
// its colours, and how the start-up leaves it. Every one keeps the window's font.
struct Design {
    const char* name;
    ui::Control& (*control)(Form1&);
    const char* text;  // nullptr: a picture, which shows no text
    int left, top, width, height;
    std::optional<ui::Color> fore;
    std::optional<ui::Color> back;  // an opaque background of that colour
};

template <auto member>
ui::Control& pick(Form1& f) {
    return f.*member;
}

const auto kBlack = ui::Color::system(ui::SystemColor::ButtonText);
const auto kCaptionText = ui::Color::system(ui::SystemColor::CaptionText);
constexpr std::nullopt_t kNone = std::nullopt;

const Design kDesign[] = {
    {"Image4", pick<&Form1::Image4>, nullptr, 0, 6000, 2415, 3015, kNone, kNone},
    {"Label1", pick<&Form1::Label1>, "Changer l'emplacement de l'image CD", 2280, 6360, 2775, 255,
     ui::kRed, kBlack},
    {"Text1", pick<&Form1::Text1>, "", 2280, 6600, 4215, 375, ui::kWhite, ui::kDarkBlue},
    {"Command4", pick<&Form1::Command4>, "...", 6600, 6600, 495, 375, kNone, kNone},
    {"Label3", pick<&Form1::Label3>, "Changer le screenshoot", 2280, 7200, 3735, 255, ui::kRed,
     kBlack},
    {"Text2", pick<&Form1::Text2>, "", 2280, 7440, 4215, 375, kCaptionText, ui::kDarkBlue},
    {"Command5", pick<&Form1::Command5>, "...", 6600, 7440, 495, 375, kNone, kNone},
    {"Label2", pick<&Form1::Label2>, "Changer le nom", 2280, 8040, 3615, 255, ui::kRed, kBlack},
    {"Text3", pick<&Form1::Text3>, "", 2280, 8280, 4215, 375, kCaptionText, ui::kDarkBlue},
    {"Command6", pick<&Form1::Command6>, "OK", 6600, 8280, 495, 375, kNone, kNone},
};

bool panelOpen(Form1& form) {
    for (ui::Control* c : panelControls(form))
        if (!c->Visible()) return false;
    return form.Height() == 9225 && !form.List1.Enabled();
}

bool panelClosed(Form1& form) {
    for (ui::Control* c : panelControls(form)) {
        if (c->Visible()) return false;
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(c->widget());
        if (!a11y || !a11y->state().invisible) return false;
    }
    return form.Height() == 6210 && form.List1.Enabled();
}

}  // namespace

class EditPanelTest : public QObject {
    Q_OBJECT

private slots:
    void controlsAsDesigned_data() { testing::addDesignRows(kDesign); }
    void controlsAsDesigned() {
        QFETCH(int, row);
        const Design& d = kDesign[row];
        testing::Form1Harness h;
        testing::writeFile(h.catalogue(), kThreeGames);
        Form1& form = h.start();

        ui::Control& c = d.control(form);
        QWidget* w = c.widget();
        testing::compareTextAndPlace(c, d.text, d.left, d.top, d.width, d.height);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(w->font().family(), QString("MS Sans Serif"));
        QCOMPARE(w->font().pointSizeF(), 8.25);
        QVERIFY(!w->font().bold());
        if (d.fore) QCOMPARE(w->palette().color(textRole(w)), toQColor(*d.fore));
        if (d.back) {
            QVERIFY(w->autoFillBackground());
            QCOMPARE(w->palette().color(faceRole(w)), toQColor(*d.back));
        }
        // Out of view below the window's edge until a game is edited, then shown and usable.
        QVERIFY(!w->isVisible());
        QVERIFY(c.Enabled());

        // A screen reader hears each caption; a box or a picture without one is named.
        const auto heard = testing::misheard(w, d.text);
        QVERIFY2(!heard, qPrintable(heard.value_or(QString())));

        openPanelOn(form, 0);
        QVERIFY(c.Visible() && w->isVisible());
        QVERIFY(c.Enabled());
    }

    void closedPanelIsOutOfReach() {
        testing::Form1Harness h;
        testing::writeFile(h.catalogue(), kThreeGames);
        Form1& form = h.start();
        QVERIFY(panelClosed(form));
        const auto closed = testing::tabChain(form.Command1.widget());
        for (ui::Control* c : panelControls(form))
            QVERIFY(std::find(closed.begin(), closed.end(), c->widget()) == closed.end());

        openPanelOn(form, 1);
        const auto open = testing::tabChain(form.Command1.widget());
        const std::vector<QWidget*> panelPart(open.end() - 6, open.end());
        QCOMPARE(panelPart,
                 (std::vector<QWidget*>{form.Text1.widget(), form.Command4.widget(),
                                        form.Text2.widget(), form.Text3.widget(),
                                        form.Command5.widget(), form.Command6.widget()}));
    }

    // What the panel shows for the game it opens on; a missing key shows "---".
    void openingShowsTheGamesValues_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("shot");
        QTest::addColumn<QString>("name");
        QTest::newRow("game 1") << 0 << "/cd/tekken.bin"
                                << "/shots/tekken.jpg"
                                << "Tekken 3";
        QTest::newRow("game without a screenshot") << 1 << "/cd/ape.bin"
                                                   << "---"
                                                   << "Ape Escape";
        QTest::newRow("game 3") << 2 << "/cd/vagrant.bin"
                                << "/shots/vagrant.jpg"
                                << "Vagrant Story";
    }
    void openingShowsTheGamesValues() {
        QFETCH(int, row);
        QFETCH(QString, image);
        QFETCH(QString, shot);
        QFETCH(QString, name);
        testing::Form1Harness h;
        testing::writeFile(h.catalogue(), kThreeGames);
        Form1& form = h.start();
        openPanelOn(form, row);
        QVERIFY(panelOpen(form));
        QCOMPARE(form.List1.ListIndex(), row);
        QCOMPARE(QString::fromStdString(form.Text1.Text()), image);
        QCOMPARE(QString::fromStdString(form.Text2.Text()), shot);
        QCOMPARE(QString::fromStdString(form.Text3.Text()), name);
        QVERIFY(form.Text1.Locked());
        QVERIFY(form.Text2.Locked());
        QVERIFY(!form.Text3.Locked());
    }

    // A cancelled dialog gives what the dialog held before: nothing until a file was
    // chosen in it, then the last file chosen.
    void browseButtonsFillTheirBoxes_data() {
        QTest::addColumn<int>("box");
        QTest::newRow("CD image") << 1;
        QTest::newRow("screenshot") << 2;
    }
    void browseButtonsFillTheirBoxes() {
        QFETCH(int, box);
        testing::Form1Harness h;
        testing::writeFile(h.catalogue(), kThreeGames);
        Form1& form = h.start();
        openPanelOn(form, 0);
        ui::CommandButton& button = box == 1 ? form.Command4 : form.Command5;
        ui::TextBox& text = box == 1 ? form.Text1 : form.Text2;
        const std::string filter = box == 1 ? "Imagdges CD(*.bin,*.iso,*.img)|*.bin;*.iso;*.img"
                                            : "Images (*.jpg,*.bmp)|*.jpg;*.bmp";

        h.dialogs.fileAnswers = {std::nullopt, std::string("/neuf/choisi"), std::nullopt};
        const std::string expected[] = {"", "/neuf/choisi", "/neuf/choisi"};
        for (const std::string& shown : expected) {
            QTest::mouseClick(button.widget(), Qt::LeftButton);
            QCOMPARE(text.Text(), shown);
        }
        QCOMPARE(h.dialogs.fileRequests.size(), size_t(3));
        for (const auto& request : h.dialogs.fileRequests) QCOMPARE(request.filter, filter);
    }

    void okStoresTheGameAndSelectsTheFirstRow() {
        testing::Form1Harness h;
        testing::writeFile(h.catalogue(), kThreeGames);
        Form1& form = h.start();
        openPanelOn(form, 2);
        h.dialogs.fileAnswers = {std::string("/cd/vs disc 1.bin"), std::string("/shots/vs.jpg")};
        QTest::mouseClick(form.Command4.widget(), Qt::LeftButton);
        QTest::mouseClick(form.Command5.widget(), Qt::LeftButton);
        form.Text3.setText("Vagrant Story (FR)");
        h.log.clear();
        QTest::mouseClick(form.Command6.widget(), Qt::LeftButton);

        QCOMPARE(read(h, "jeux", "jeux3"), std::string("/cd/vs disc 1.bin"));
        QCOMPARE(read(h, "image", "image3"), std::string("/shots/vs.jpg"));
        QCOMPARE(read(h, "nom", "nom3"), std::string("Vagrant Story (FR)"));
        QVERIFY(panelClosed(form));
        QCOMPARE(form.List1.ListCount(), 3);
        QCOMPARE(form.List1.List(2), std::string("Vagrant Story (FR)"));
        QCOMPARE(form.List1.ListIndex(), 0);
        QVERIFY(h.dialogs.messages.empty());
        QVERIFY(h.log.empty());
    }

    // No field is tested: "---" and an empty name are stored as they stand.
    void okStoresWhatTheBoxesHold() {
        testing::Form1Harness h;
        testing::writeFile(h.catalogue(), kThreeGames);
        Form1& form = h.start();
        openPanelOn(form, 1);
        form.Text3.setText("");
        QTest::mouseClick(form.Command6.widget(), Qt::LeftButton);
        QCOMPARE(read(h, "image", "image2"), std::string("---"));
        QCOMPARE(read(h, "nom", "nom2"), std::string(""));
        QCOMPARE(form.List1.List(1), std::string(""));
        // "---" is no picture: the preview stays as it was.
        const std::string shown = form.Image1.picturePath();
        form.List1.setListIndex(1);
        QCOMPARE(form.Image1.picturePath(), shown);
    }

    void emptyListEditsGameZero() {
        testing::Form1Harness h;
        testing::writeFile(h.catalogue(), "[config]\nconfig=1\n[nombre_de_jeux]\nnbr=0\n");
        Form1& form = h.start();
        form.m_modifier.nativeEntry()->trigger();
        QVERIFY(panelOpen(form));
        QCOMPARE(form.Text1.Text(), std::string("---"));
        QCOMPARE(form.Text2.Text(), std::string("---"));
        QCOMPARE(form.Text3.Text(), std::string());
        form.Text3.setText("Personne");
        QTest::mouseClick(form.Command6.widget(), Qt::LeftButton);
        QCOMPARE(read(h, "jeux", "jeux0"), std::string("---"));
        QCOMPARE(read(h, "image", "image0"), std::string("---"));
        QCOMPARE(read(h, "nom", "nom0"), std::string("Personne"));
        QVERIFY(panelClosed(form));
        QCOMPARE(form.List1.ListCount(), 0);
    }

    // A catalogue that cannot be written: said so, nothing half-stored, and the panel
    // stays open with the user's values for another try.
    void catalogueThatCannotBeWrittenKeepsThePanelOpen() {
        testing::Form1Harness h;
        testing::writeFile(h.catalogue(), kThreeGames);
        Form1& form = h.start();
        openPanelOn(form, 2);
        form.Text3.setText("Nouveau nom");
        {
            testing::FailingWrites blocked;
            QTest::mouseClick(form.Command6.widget(), Qt::LeftButton);
        }
        QCOMPARE(testing::readFile(h.catalogue()), kThreeGames);
        QCOMPARE(h.dialogs.messages.size(), size_t(1));
        const auto& message = h.dialogs.messages[0];
        QCOMPARE(message.icon, ui::MsgIcon::Critical);
        QVERIFY2(message.text.find(h.catalogue()) != std::string::npos, message.text.c_str());
        QVERIFY(panelOpen(form));
        QCOMPARE(form.Text3.Text(), std::string("Nouveau nom"));
        QCOMPARE(form.List1.ListIndex(), 2);

        QTest::mouseClick(form.Command6.widget(), Qt::LeftButton);
        QCOMPARE(read(h, "nom", "nom3"), std::string("Nouveau nom"));
        QVERIFY(panelClosed(form));
    }

    // A file name the catalogue cannot hold is refused with the others: none of the three
    // values is stored.
    void refusedValueStoresNoneOfTheThree() {
        testing::Form1Harness h;
        testing::writeFile(h.catalogue(), kThreeGames);
        Form1& form = h.start();
        openPanelOn(form, 0);
        h.dialogs.fileAnswers = {std::string("/shots/deux\nlignes.jpg")};
        QTest::mouseClick(form.Command5.widget(), Qt::LeftButton);
        form.Text3.setText("Tekken 3 (FR)");
        QTest::mouseClick(form.Command6.widget(), Qt::LeftButton);
        QCOMPARE(read(h, "nom", "nom1"), std::string("Tekken 3"));
        QCOMPARE(read(h, "image", "image1"), std::string("/shots/tekken.jpg"));
        QCOMPARE(h.dialogs.messages.size(), size_t(1));
        QVERIFY(panelOpen(form));
    }

    // The count went bad while the panel was open: the values are stored, the panel
    // closes, the list keeps its rows and the user is told why it was not refreshed.
    void unreadableCountAfterOk() {
        testing::Form1Harness h;
        testing::writeFile(h.catalogue(), kThreeGames);
        Form1& form = h.start();
        openPanelOn(form, 1);
        QVERIFY(WriteIni("nombre_de_jeux", "nbr", "trois", h.catalogue()));
        form.Text3.setText("Ape Escape (FR)");
        QTest::mouseClick(form.Command6.widget(), Qt::LeftButton);

        QCOMPARE(read(h, "nom", "nom2"), std::string("Ape Escape (FR)"));
        QVERIFY(panelClosed(form));
        QCOMPARE(form.List1.ListCount(), 3);
        QCOMPARE(form.List1.List(1), std::string("Ape Escape"));
        QCOMPARE(h.dialogs.messages.size(), size_t(1));
        QVERIFY(h.dialogs.messages[0].text.find("nbr") != std::string::npos);
        QVERIFY(form.Visible());
    }

    // While the panel is open the other controls keep working and the list takes no
    // clicks; hiding and showing the window leaves the panel as it was.
    void listIsOutOfUseWhileThePanelIsOpen() {
        testing::Form1Harness h;
        testing::writeFile(h.catalogue(), kThreeGames);
        Form1& form = h.start();
        openPanelOn(form, 1);
        testing::mouse(testing::viewport(form.List1), Gesture::Click, Qt::LeftButton, {},
                       testing::rowCentre(form.List1, 0));
        QCOMPARE(form.List1.ListIndex(), 1);
        form.Hide();
        form.Show();
        QVERIFY(panelOpen(form));
        QVERIFY(form.Command2.Enabled() && form.Command3.Enabled());
    }
};

QTEST_MAIN(EditPanelTest)
#include "edit_panel_test.moc"
