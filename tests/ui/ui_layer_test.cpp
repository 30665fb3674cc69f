// The forms layer over Qt: window lifecycle, control events through real input, pictures,
// menus and the dialog helpers.

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tests/support/list_input.h"
#include "tests/support/mouse_input.h"
#include "tests/support/next_modal.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/check_box.h"
#include "ui/command_button.h"
#include "ui/common_dialog.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/menu.h"
#include "ui/picture.h"
#include "ui/qt/art.h"
#include "ui/qt/native.h"
#include "ui/qt/standard_dialogs.h"
#include "ui/text_box.h"
#include "ui/timer.h"
#include "ui/twips.h"

using namespace tovrin::ui;
using tovrin::testing::Gesture;
using tovrin::testing::onNextModal;
using tovrin::testing::rowCentre;
using tovrin::testing::viewport;

// Registers Gesture with Qt's meta-type system, so it can serve as a QTest data column and be read
// with QFETCH.
Q_DECLARE_METATYPE(Gesture)

namespace {

// Shared by all tests. ProbeForm's handlers append to it, and init clears it before each test.
std::vector<std::string> events;

// An environment variable set for one test and put back after it.
class EnvironmentOverride {
public:
    // Records whether the variable was set, and its bytes, before overriding it. The destructor
    // can then tell a variable that was set but empty from one that was unset.
    EnvironmentOverride(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), before_(qgetenv(name)) {
        qputenv(name, value.toUtf8());
    }
    ~EnvironmentOverride() {
        if (had_)
            qputenv(name_, before_);
        else
            qunsetenv(name_);
    }

private:
    // Keeps the pointer, not a copy. Every caller here passes a string literal.
    const char* name_;
    bool had_;
    QByteArray before_;
};

// A Form2 with a list filling its left 3000 twips and a text box to its right. Form_Load fills the
// text box, so a reload shows whether the form's state was reset.
class ProbeForm final : public Form {
public:
    explicit ProbeForm(FormManager& forms)
        : Form(forms, FormId::Form2), List1(*this), Text1(*this) {
        // A client area of 4500 by 3000 twips fits the 3000-wide list plus the 1500-wide text box
        // side by side.
        setClientSize(4500, 3000);
        List1.Move(0, 0, 3000, 3000);
        Text1.Move(3000, 0, 1500, 375);
    }
    ListBox List1;
    TextBox Text1;
    bool hideOnLoad = false;
    // Static, so a test can set it before Show creates the form; init sets it back to false, so it
    // does not carry over to the next test.
    static inline bool nextHidesOnLoad = false;

protected:
    void Form_Load() override {
        events.push_back("load");
        Text1.setText("loaded");
        // Hides the form from inside Form_Load, while Show is still loading it.
        if (nextHidesOnLoad) Hide();
    }
    void Form_Unload() override { events.push_back("unload"); }
    // Records whether the unload came from the close box or from code.
    void Form_QueryUnload(UnloadMode mode) override {
        events.push_back(mode == UnloadMode::CloseBox ? "query closebox" : "query code");
    }
};

}  // namespace

class UiLayerTest : public QObject {
    Q_OBJECT

private slots:
    // Each test gets a new FormManager, so no form loaded in one test exists in the next. Only
    // Form2 gets a factory.
    void init() {
        events.clear();
        ProbeForm::nextHidesOnLoad = false;
        forms = std::make_unique<FormManager>();
        forms->Register(FormId::Form2,
                        [](FormManager& m) { return std::make_unique<ProbeForm>(m); });
    }
    // Destroying the manager takes down every form it still holds before the next init.
    void cleanup() { forms.reset(); }

    // Hide keeps the same object and its changed text. Unload destroys the form, and the next Show
    // builds a new one whose Form_Load writes "loaded" again.
    void showLoadsOnceAndUnloadResetsTheForm() {
        forms->Show(FormId::Form2);
        auto* first = forms->Get<ProbeForm>(FormId::Form2);
        QVERIFY(first && first->Visible());
        first->Text1.setText("changed");
        forms->Hide(FormId::Form2);
        QVERIFY(!first->Visible());
        forms->Show(FormId::Form2);
        QCOMPARE(forms->Get<ProbeForm>(FormId::Form2), first);
        QCOMPARE(first->Text1.Text(), std::string("changed"));

        // An unload from code raises QueryUnload in code mode, then Unload, before the object
        // goes.
        forms->Unload(FormId::Form2);
        QVERIFY(!forms->IsLoaded(FormId::Form2));
        forms->Show(FormId::Form2);
        QCOMPARE(forms->Get<ProbeForm>(FormId::Form2)->Text1.Text(), std::string("loaded"));
        QCOMPARE(events, (std::vector<std::string>{"load", "query code", "unload", "load"}));
    }

    void hidingDuringLoadKeepsTheWindowHidden() {
        ProbeForm::nextHidesOnLoad = true;
        forms->Show(FormId::Form2);
        QVERIFY(forms->IsLoaded(FormId::Form2));
        QVERIFY(!forms->Find(FormId::Form2)->Visible());
    }

    void closeBoxUnloadsAndTheFormDiesAfterTheEvent() {
        forms->Show(FormId::Form2);
        // The QPointer becomes null once the widget is deleted. QTRY_VERIFY below spins the event
        // loop until that happens, because the form goes after the close event rather than during
        // it.
        QPointer<QWidget> window = forms->Find(FormId::Form2)->widget();
        window->close();
        QVERIFY(!forms->IsLoaded(FormId::Form2));
        QCOMPARE(events, (std::vector<std::string>{"load", "query closebox", "unload"}));
        QTRY_VERIFY(window.isNull());
    }

    // No factory was registered for Form5 in init, so Show leaves it unloaded.
    void showingAnUnknownFormDoesNothing() {
        forms->Show(FormId::Form5);
        QVERIFY(!forms->IsLoaded(FormId::Form5));
    }

    void listRaisesClickOnEverySelectionChangeButNotOnClear() {
        forms->Show(FormId::Form2);
        auto& list = forms->Get<ProbeForm>(FormId::Form2)->List1;
        int clicks = 0, doubles = 0;
        list.onClick = [&] { ++clicks; };
        list.onDblClick = [&] { ++doubles; };
        for (auto name : {"a", "b", "c"}) list.AddItem(name);
        QCOMPARE(list.ListIndex(), -1);
        // Setting the same index twice raises Click only once, because only a change of selection
        // counts.
        list.setListIndex(0);
        list.setListIndex(0);
        QCOMPARE(clicks, 1);

        // Mouse input goes to the viewport, the child widget of the QListView that receives clicks
        // on its rows.
        QTest::mouseClick(viewport(list), Qt::LeftButton, {}, rowCentre(list, 2));
        QCOMPARE(list.ListIndex(), 2);
        QCOMPARE(list.Text(), std::string("c"));
        QCOMPARE(clicks, 2);
        // A double click on row 1 moves the selection there and raises DblClick once.
        QTest::mouseDClick(viewport(list), Qt::LeftButton, {}, rowCentre(list, 1));
        QCOMPARE(doubles, 1);
        QCOMPARE(list.ListIndex(), 1);

        const int before = clicks;
        // Clear sets ListIndex back to -1 without raising Click.
        list.Clear();
        QCOMPARE(clicks, before);
        QCOMPARE(list.ListCount(), 0);
        QCOMPARE(list.ListIndex(), -1);
    }

    // The game list's way of filling: a row, then ListIndex 0, a thousand times over.
    // Rows reach the view in one go, yet each is there for the program at once.
    void rowsAddedInALoopAreListedAndSelectableAtOnce() {
        forms->Show(FormId::Form2);
        auto& list = forms->Get<ProbeForm>(FormId::Form2)->List1;
        int clicks = 0;
        list.onClick = [&] { ++clicks; };
        // Only the first setListIndex(0) changes the selection; the other 999 set the index it
        // already has. That is why clicks is 1 after the loop.
        for (int row = 0; row < 1000; ++row) {
            list.AddItem("Jeu " + std::to_string(row));
            list.setListIndex(0);
        }
        QCOMPARE(clicks, 1);
        QCOMPARE(list.ListCount(), 1000);
        QCOMPARE(list.List(999), std::string("Jeu 999"));
        list.setListIndex(999);
        QCOMPARE(list.ListIndex(), 999);
        QCOMPARE(list.Text(), std::string("Jeu 999"));
        QCOMPARE(clicks, 2);

        list.AddItem("Jeu 1000");
        // Lets the queued rows reach the view's model, which then holds 1001 rows, while the
        // selection stays on row 999.
        QCoreApplication::processEvents();
        const auto* view = static_cast<QListView*>(list.widget());
        QCOMPARE(view->model()->rowCount(), 1001);
        QCOMPARE(view->model()->index(1000, 0).data().toString(), QString("Jeu 1000"));
        QCOMPARE(list.ListIndex(), 999);
    }

    // Rows given by a source are read when shown or asked for, not all at once; kept,
    // they stop following the source; added to, they keep what they were.
    void rowsFromASourceAreReadWhenNeeded() {
        forms->Show(FormId::Form2);
        auto& list = forms->Get<ProbeForm>(FormId::Form2)->List1;
        int clicks = 0;
        list.onClick = [&] { ++clicks; };
        constexpr int kRows = 30000;
        std::vector<std::string> names(kRows);
        for (int row = 0; row < kRows; ++row) names[std::size_t(row)] = "Jeu " + std::to_string(row);
        int reads = 0;
        // setRows takes a row count and a reader called for each row it needs; reads counts those
        // calls.
        list.setRows(kRows, [&](int row) {
            ++reads;
            return names[std::size_t(row)];
        });
        // ListCount comes from the count given, and setting the rows raises no Click.
        QCOMPARE(list.ListCount(), kRows);
        QCOMPARE(clicks, 0);
        list.setListIndex(0);
        QCOMPARE(clicks, 1);
        QVERIFY(QTest::qWaitForWindowExposed(list.widget()->window()));
        QCoreApplication::processEvents();
        QVERIFY(reads > 0);
        // Fewer than 1000 reads out of 30000 rows means that only rows drawn or asked for were
        // read once the window was shown and painted.
        QVERIFY(reads < 1000);
        const auto* view = static_cast<QListView*>(list.widget());
        QCOMPARE(view->model()->rowCount(), kRows);
        QCOMPARE(view->model()->index(29999, 0).data().toString(), QString("Jeu 29999"));

        names[3] = "Renommé";
        // Before keepRows, List reads through to the source, so the rename shows at once.
        QCOMPARE(list.List(3), std::string("Renommé"));
        // keepRows fixes the rows as they are now; later changes to names no longer show. The
        // count and the selection stay as they were.
        list.keepRows();
        names[3] = "Encore";
        QCOMPARE(list.List(3), std::string("Renommé"));
        QCOMPARE(list.ListCount(), kRows);
        QCOMPARE(list.ListIndex(), 0);

        // With two rows from the source plus one AddItem there are 3 rows. Changing names[0]
        // afterwards still gives "Jeu 0", because adding a row kept the source's rows as they
        // were.
        list.setRows(2, [&](int row) { return names[std::size_t(row)]; });
        list.AddItem("Ajouté");
        names[0] = "Changé";
        QCOMPARE(list.ListCount(), 3);
        QCOMPARE(list.List(0), std::string("Jeu 0"));
        QCOMPARE(list.List(2), std::string("Ajouté"));
        // A source of zero rows empties the list and clears the selection without a Click, so
        // clicks stays at the 1 from setListIndex(0).
        list.setRows(0, [&](int row) { return names[std::size_t(row)]; });
        QCOMPARE(list.ListCount(), 0);
        QCOMPARE(list.ListIndex(), -1);
        QCOMPARE(clicks, 1);
    }

    // The artwork's raw pixels, made at build time, are the pictures themselves.
    void artworkRawPixelsMatchThePictures() {
        const QStringList pictures = QDir(QStringLiteral(":/art")).entryList({"*.png"});
        QVERIFY(!pictures.isEmpty());
        int raw = 0;
        for (const QString& name : pictures) {
            // Names containing '@' are skipped and not counted in raw.
            if (name.contains(u'@')) continue;
            const QString path = QStringLiteral(":/art/") + name;
            // An empty size asks for the pixels at their stored size; the half-size call further
            // down checks that rawArt scales to the size asked.
            const QImage pixels = rawArt(path, {});
            QVERIFY2(!pixels.isNull(), qPrintable(name));
            ++raw;
            // Converting the decoded image to the raw image's format lets operator== compare the
            // two pixel by pixel.
            const QImage decoded = QImage(path).convertToFormat(pixels.format());
            QCOMPARE(pixels.size(), decoded.size());
            QVERIFY2(pixels == decoded, qPrintable(name));
            const QImage half = rawArt(path, pixels.size() / 2);
            QCOMPARE(half.size(), pixels.size() / 2);
        }
        QVERIFY(raw >= 5);
        // A missing resource and a path outside the resources both give a null image.
        QVERIFY(rawArt(QStringLiteral(":/art/absent.png"), {}).isNull());
        QVERIFY(rawArt(QStringLiteral("/tmp/not-art.png"), {}).isNull());
    }

    void rightButtonReportsMouseDownWithoutSelecting() {
        forms->Show(FormId::Form2);
        auto& list = forms->Get<ProbeForm>(FormId::Form2)->List1;
        for (auto name : {"a", "b", "c"}) list.AddItem(name);
        list.setListIndex(0);
        std::vector<std::tuple<MouseButton, int, int>> downs;
        list.onMouseDown = [&](MouseButton b, int, int x, int y) { downs.emplace_back(b, x, y); };

        const QPoint p = rowCentre(list, 1);
        // Press and release go in separately with the right button. The selection stays on row 0,
        // while onMouseDown receives Right and the press point.
        QTest::mousePress(viewport(list), Qt::RightButton, {}, p);
        QTest::mouseRelease(viewport(list), Qt::RightButton, {}, p);
        QCOMPARE(list.ListIndex(), 0);
        QCOMPARE(downs.size(), size_t(1));
        QCOMPARE(std::get<0>(downs[0]), MouseButton::Right);
        // The x coordinate comes back in twips, converted from the pixel point by pixelsToTwips.
        QCOMPARE(std::get<1>(downs[0]), pixelsToTwips(p.x()));

        // clickAt takes the twips that MouseDown reported and selects the row under them, here row
        // 1.
        list.clickAt(std::get<1>(downs[0]), std::get<2>(downs[0]));
        QCOMPARE(list.ListIndex(), 1);
        // At y 2900 twips, inside the 3000-twip list but below its three rows.
        list.clickAt(10, 2900);  // below the last row: nothing there to select
        QCOMPARE(list.ListIndex(), 1);
    }

    // Every kind of control that clicks: one Click per click, DblClick (where the control
    // has one) and no second Click for a double click, nothing for a press released
    // outside or for another button.
    void clicksComeInTheOrderTheFormsExpect_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("doubles");
        // Each of the three controls gets the same five rows. Only the picture has a DblClick
        // handler, so only its double-click row expects a double.
        for (const char* control : {"button", "check box", "picture"}) {
            const bool hasDouble = QString(control) == "picture";
            auto row = [&](const char* what) { return QByteArray(control) + ", " + what; };
            QTest::newRow(row("click")) << control << Gesture::Click << Qt::LeftButton << 1 << 0;
            // A double click counts as a single Click, not two.
            QTest::newRow(row("double click"))
                << control << Gesture::DoubleClick << Qt::LeftButton << 1 << (hasDouble ? 1 : 0);
            QTest::newRow(row("released outside"))
                << control << Gesture::ReleasedOutside << Qt::LeftButton << 0 << 0;
            QTest::newRow(row("right click"))
                << control << Gesture::Click << Qt::RightButton << 0 << 0;
            QTest::newRow(row("middle double click"))
                << control << Gesture::DoubleClick << Qt::MiddleButton << 0 << 0;
        }
    }
    void clicksComeInTheOrderTheFormsExpect() {
        QFETCH(QString, control);
        QFETCH(Gesture, gesture);
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, clicks);
        QFETCH(int, doubles);

        forms->Show(FormId::Form2);
        Form& form = *forms->Find(FormId::Form2);
        QVERIFY(QTest::qWaitForWindowExposed(form.widget()));
        CommandButton commandButton(form, "Jouer");
        CheckBox checkBox(form, "Utiliser mes reglages");
        Picture picture(form);
        int clicked = 0, doubled = 0;
        QWidget* target = nullptr;
        if (control == "button") {
            commandButton.onClick = [&] { ++clicked; };
            target = commandButton.widget();
        } else if (control == "check box") {
            checkBox.onClick = [&] { ++clicked; };
            target = checkBox.widget();
        } else {
            picture.onClick = [&] { ++clicked; };
            picture.onDblClick = [&] { ++doubled; };
            target = picture.widget();
        }
        // All three controls sit at the same spot, and the target is raised, so the gesture lands
        // on it and not on a sibling above it.
        for (Control* c : std::initializer_list<Control*>{&commandButton, &checkBox, &picture})
            c->Move(3000, 1500, 1000, 375);
        target->raise();

        tovrin::testing::mouse(target, gesture, button);
        QCOMPARE(clicked, clicks);
        QCOMPARE(doubled, doubles);
        // A check box toggles on each Click: one click leaves Value true, and none leaves it
        // false.
        if (control == "check box") QCOMPARE(checkBox.Value(), clicks % 2 == 1);
        // The control still clicks normally afterwards.
        tovrin::testing::mouse(target, Gesture::Click);
        QCOMPARE(clicked, clicks + 1);
    }

    // Only the left button moves the selection, and no click leaves the list without one.
    void listSelectionFollowsTheLeftButtonOnly_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("keys");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("selected");
        QTest::newRow("left click") << Qt::LeftButton << Qt::KeyboardModifiers() << 2 << 2;
        QTest::newRow("middle click") << Qt::MiddleButton << Qt::KeyboardModifiers() << 2 << 0;
        QTest::newRow("right click, no handler")
            << Qt::RightButton << Qt::KeyboardModifiers() << 2 << 0;
        // Ctrl+click on the already selected row must not clear the selection, so row 0 stays
        // selected.
        QTest::newRow("ctrl+click on the selected row")
            << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << 0;
        QTest::newRow("ctrl+click on another row")
            << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier) << 1 << 1;
        QTest::newRow("shift+click on the selected row")
            << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0 << 0;
        // Row -1 stands for a point 5 pixels above the bottom of the viewport, which is below the
        // three rows.
        QTest::newRow("below the last row") << Qt::LeftButton << Qt::KeyboardModifiers() << -1 << 0;
    }
    void listSelectionFollowsTheLeftButtonOnly() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, keys);
        QFETCH(int, row);
        QFETCH(int, selected);
        forms->Show(FormId::Form2);
        QVERIFY(QTest::qWaitForWindowExposed(forms->Find(FormId::Form2)->widget()));
        auto& list = forms->Get<ProbeForm>(FormId::Form2)->List1;
        for (auto name : {"a", "b", "c"}) list.AddItem(name);
        list.setListIndex(0);
        int clicks = 0;
        list.onClick = [&] { ++clicks; };

        const QPoint at =
            row >= 0 ? rowCentre(list, row) : QPoint(10, viewport(list)->height() - 5);
        // The click and the double click land on the same point, so only the first change of row
        // raises Click. For example, a left button on row 2 gives 1 click, while the middle button
        // keeps row 0 and gives 0.
        for (auto gesture : {Gesture::Click, Gesture::DoubleClick})
            tovrin::testing::mouse(viewport(list), gesture, button, keys, at);
        QCOMPARE(list.ListIndex(), selected);
        QCOMPARE(clicks, selected == 0 ? 0 : 1);
    }

    void ctrlSpaceKeepsTheSelection() {
        forms->Show(FormId::Form2);
        auto& list = forms->Get<ProbeForm>(FormId::Form2)->List1;
        for (auto name : {"a", "b"}) list.AddItem(name);
        list.setListIndex(1);
        list.SetFocus();
        // In a QListView, Ctrl+Space toggles the current item's selection; here row 1 must stay
        // selected.
        QTest::keyClick(list.widget(), Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(list.ListIndex(), 1);
    }

    void menuKeyOnTheListIsARightClickOnTheSelectedRow() {
        forms->Show(FormId::Form2);
        auto& list = forms->Get<ProbeForm>(FormId::Form2)->List1;
        for (auto name : {"a", "b", "c"}) list.AddItem(name);
        list.setListIndex(1);
        std::vector<std::tuple<MouseButton, int, int>> downs;
        list.onMouseDown = [&](MouseButton b, int, int x, int y) { downs.emplace_back(b, x, y); };
        // A keyboard context-menu event at (0, 0) comes out as a right MouseDown at the selected
        // row. clickAt on the reported point below selects row 1 again.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
        QApplication::sendEvent(list.widget(), &key);
        QCOMPARE(downs.size(), size_t(1));
        QCOMPARE(std::get<0>(downs[0]), MouseButton::Right);
        list.clickAt(std::get<1>(downs[0]), std::get<2>(downs[0]));
        QCOMPARE(list.ListIndex(), 1);
    }

    // A caption longer than its box at this desktop's fonts is drawn smaller until all of
    // it fits; one that fits keeps the font it was given.
    void captionsFitTheirBoxes() {
        forms->Show(FormId::Form2);
        Form& form = *forms->Find(FormId::Form2);
        Label longCaption(form, "Changer l'emplacement de l'image CD et bien plus encore");
        Label shortCaption(form, "OK");
        for (Label* label : {&longCaption, &shortCaption}) {
            // Both labels are 2000 by 255 twips and use the same 9.75-point font; only the long
            // caption has to shrink.
            label->setFont({"MS Sans Serif", 9.75, false});
            label->Move(0, 0, 2000, 255);
        }
        QCOMPARE(shortCaption.widget()->font().pointSizeF(), 9.75);
        const QFont shrunk = longCaption.widget()->font();
        QVERIFY(shrunk.pointSizeF() < 9.75);
        const QRect box = longCaption.widget()->contentsRect();
        const QRect needed =
            QFontMetrics(shrunk).boundingRect(QRect(0, 0, box.width(), 10000), Qt::TextWordWrap,
                                              QString::fromStdString(longCaption.Caption()));
        // Either the wrapped text now fits the box's height, or the font has gone down to 6.5
        // points or less.
        QVERIFY(needed.height() <= box.height() || shrunk.pointSizeF() <= 6.5);

        // Fitted when next drawn.
        longCaption.setCaption("Court");
        // QTRY waits for the event loop, because the font is refitted the next time the label is
        // drawn.
        QTRY_COMPARE(longCaption.widget()->font().pointSizeF(), 9.75);
    }

    void geometryIsInTwips() {
        forms->Show(FormId::Form2);
        auto& text = forms->Get<ProbeForm>(FormId::Form2)->Text1;
        text.Move(5675, 4560, 1335, 1215);
        // At these numbers one pixel is 15 twips: 5675/15 ≈ 378.3 gives 378, 4560 gives 304, 1335
        // gives 89 and 1215 gives 81.
        QCOMPARE(text.widget()->geometry(), QRect(378, 304, 89, 81));
        // Left returns the 5675 twips that were given, not 378 pixels converted back.
        QCOMPARE(text.Left(), 5675);
        QCOMPARE(text.Height(), 1215);
        auto* form = forms->Find(FormId::Form2);
        form->setHeight(6210);
        QCOMPARE(form->Height(), 6210);
    }

    // The outer height is the window's frame included. The frame is guessed until the
    // window is shown, then taken from the window; the test platform's frame is thinner
    // than the guess, so a height kept from the guess would show here.
    void outerHeightCountsTheRealFrame() {
        // Loaded but not shown, so this setHeight has to use the guessed frame.
        Form& form = forms->Load(FormId::Form2);
        QWidget* window = form.widget();
        form.setHeight(6210);
        forms->Show(FormId::Form2);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const int frame = window->frameGeometry().height() - window->height();
        // The frame must be positive and must differ from 24 pixels, so a height still based on
        // the earlier guess would fail the checks below.
        QVERIFY2(frame > 0 && frame != 24, qPrintable(QString::number(frame)));
        QCOMPARE(window->frameGeometry().height(), twipsToPixels(6210));
        // ScaleHeight is the inner height: the outer 6210 twips minus the frame converted to
        // twips.
        QCOMPARE(form.ScaleHeight(), 6210 - pixelsToTwips(frame));
        // Growing and then shrinking the form must match the real frame each time.
        for (int outer : {9225, 6210}) {
            form.setHeight(outer);
            QCOMPARE(window->frameGeometry().height(), twipsToPixels(outer));
            QCOMPARE(form.Height(), outer);
        }
    }

    void picturesLoadAtTheirFrameSizeAndKeepTheOldOneOnFailure() {
        QTemporaryDir dir;
        const QString big = dir.filePath("big.jpg");
        // 1600 by 1200 pixels, far larger than the 89 by 81-pixel frame it is loaded into.
        QImage image(1600, 1200, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(big, "JPG"));
        const QString notPicture = dir.filePath("text.jpg");
        QFile f(notPicture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();

        forms->Show(FormId::Form2);
        Picture picture(*forms->Find(FormId::Form2));
        picture.Move(0, 0, 1335, 1215);
        int clicks = 0;
        picture.onClick = [&] { ++clicks; };

        QVERIFY(picture.LoadPicture(big.toStdString()));
        const QPixmap shown = static_cast<QLabel*>(picture.widget())->pixmap();
        // The picture is loaded at its frame's 1335 by 1215 twips, which is 89 by 81 pixels, not
        // at the file's size.
        QCOMPARE(shown.deviceIndependentSize().toSize(), QSize(89, 81));
        // A missing file and a file that is not an image both return false and leave the big
        // picture in place.
        for (const QString& bad : {dir.filePath("missing.jpg"), notPicture}) {
            QVERIFY(!picture.LoadPicture(bad.toStdString()));
            QCOMPARE(picture.picturePath(), big.toStdString());
            QVERIFY(picture.hasPicture());
        }
        // An empty path clears the picture and counts as success.
        QVERIFY(picture.LoadPicture(""));
        QVERIFY(!picture.hasPicture());

        // Only the left click counts.
        QTest::mouseClick(picture.widget(), Qt::LeftButton);
        QTest::mouseClick(picture.widget(), Qt::RightButton);
        QCOMPARE(clicks, 1);
    }

    void menusNestAndReportChoices() {
        forms->Show(FormId::Form2);
        Form& form = *forms->Find(FormId::Form2);
        Menu top(form, "&Menu");
        Menu config(top, "Configuration");
        Menu first(config, "&Premier");
        Menu second(config, "&Second");
        // A caption of "-" makes a separator, so top holds three actions: Configuration, the
        // separator and Quitter.
        Menu sep(top, "-");
        Menu quit(top, "Quitter");
        second.setEnabled(false);
        int chosen = 0;
        quit.onClick = [&] { ++chosen; };

        QCOMPARE(top.nativeMenu()->actions().size(), 3);
        QVERIFY(top.nativeMenu()->actions()[1]->isSeparator());
        // Configuration's entry carries the submenu that holds its two children.
        QMenu* sub = config.nativeEntry()->menu<QMenu*>();
        QVERIFY(sub);
        QCOMPARE(sub->actions().size(), 2);
        QCOMPARE(sub->actions()[0]->text(), QString("&Premier"));
        QVERIFY(!sub->actions()[1]->isEnabled());
        QVERIFY(!second.Enabled());

        form.PopupMenu(top);
        // QTRY waits for the popup to become visible. Triggering the entry then calls onClick
        // right away.
        QTRY_VERIFY(top.nativeMenu()->isVisible());
        quit.nativeEntry()->trigger();
        QCOMPARE(chosen, 1);
    }

    void timerTicksAtItsIntervalUntilDisabled() {
        forms->Show(FormId::Form2);
        // Set to 20 ms and enabled from the start.
        Timer timer(*forms->Find(FormId::Form2), 20, true);
        int ticks = 0;
        timer.onTimer = [&] { ++ticks; };
        QCOMPARE(timer.Interval(), 20);
        QTRY_VERIFY(ticks >= 2);
        timer.setEnabled(false);
        QVERIFY(!timer.Enabled());
        QVERIFY(!timer.nativeTimer()->isActive());
        const int stopped = ticks;
        // Started now and three periods long, this goes off after any tick still to come.
        bool later = false;
        // Tied to the native timer object, so the single shot is dropped if that object is deleted
        // first.
        QTimer::singleShot(60, timer.nativeTimer(), [&] { later = true; });
        // The 20-second limit only bounds a stall; the flag normally sets after about 60 ms.
        QTRY_VERIFY_WITH_TIMEOUT(later, 20000);
        QCOMPARE(ticks, stopped);
    }

    void fileDialogKeepsItsNameOnCancel() {
        tovrin::testing::ScriptedDialogs dialogs;
        CommonDialog dialog(dialogs, "Images (*.jpg,*.bmp)|*.jpg;*.bmp");
        // Answers are used in order: a cancel, then a file, then a cancel.
        dialogs.fileAnswers = {std::nullopt, std::string("/jeux/a.jpg"), std::nullopt};
        dialog.ShowOpen();
        QCOMPARE(dialog.FileName(), std::string());
        dialog.ShowOpen();
        dialog.ShowOpen();
        QCOMPARE(dialog.FileName(), std::string("/jeux/a.jpg"));
        // The last request starts at the name kept from earlier and passes the filter on
        // unchanged.
        QCOMPARE(dialogs.fileRequests.back().current, std::string("/jeux/a.jpg"));
        QCOMPARE(dialogs.fileRequests.back().filter,
                 std::string("Images (*.jpg,*.bmp)|*.jpg;*.bmp"));
    }

    // The real file dialog lists each filter under the form's own label, and still shows
    // only the files its patterns match.
    void fileDialogListsTheFormsLabels() {
        QTemporaryDir dir;
        // An upper-case extension checks that the patterns match in both cases.
        QFile chosenFile(dir.filePath("b.BMP"));
        QVERIFY(chosenFile.open(QIODevice::WriteOnly));
        chosenFile.close();
        QStringList labels, patterns;
        QString opened;
        // The handler gets the next modal window. Anything other than a QFileDialog is closed, so
        // ShowOpen still returns.
        onNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            // "fileTypeCombo" is the object name of the file-type combo box in Qt's widget dialog.
            if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"))
                for (int i = 0; i < types->count(); ++i) labels << types->itemText(i);
            if (auto* model = dialog->findChild<QFileSystemModel*>())
                patterns = model->nameFilters();
            opened = dialog->directory().absolutePath();
            dialog->selectFile(chosenFile.fileName());
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
                QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        });
        QtStandardDialogs dialogs;
        // The current file is avant.jpg, which does not exist; the dialog still opens on its
        // folder.
        const auto chosen = dialogs.ShowOpen("Images (*.jpg,*.bmp)|*.jpg;*.bmp|Tous|*.*",
                                             dir.filePath("avant.jpg").toStdString());
        QCOMPARE(labels, (QStringList{"Images (*.jpg,*.bmp)", "Tous"}));
        // Only the first filter is active: its two patterns, each in lower and upper case.
        QCOMPARE(patterns, (QStringList{"*.jpg", "*.JPG", "*.bmp", "*.BMP"}));
        QCOMPARE(opened, dir.path());
        QCOMPARE(chosen, std::optional<std::string>(chosenFile.fileName().toStdString()));
    }

    void folderPickerOpensOnTheDesktop_data() {
        QTest::addColumn<bool>("desktop");
        QTest::newRow("desktop folder") << true;
        QTest::newRow("no desktop folder: home") << false;
    }
    void folderPickerOpensOnTheDesktop() {
        QFETCH(bool, desktop);
        QTemporaryDir home;
        if (desktop) QVERIFY(QDir(home.path()).mkdir("Desktop"));
        // HOME points to the temporary folder, so the desktop is looked for there.
        const EnvironmentOverride homeVariable("HOME", home.path());
        // No user-dirs file of the machine's own user decides where the desktop is.
        const EnvironmentOverride config("XDG_CONFIG_HOME", home.filePath(".config"));
        QString opened, title;
        onNextModal([&](QWidget* modal) {
            title = modal->windowTitle();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal))
                opened = dialog->directory().absolutePath();
            modal->close();
        });
        QtStandardDialogs dialogs;
        const auto chosen = dialogs.BrowseForFolder("Choisir un répertoire");
        QCOMPARE(title, QString::fromUtf8("Choisir un répertoire"));
        // The dialog opens on the Desktop folder inside home when that folder exists, and on home
        // itself otherwise.
        QCOMPARE(opened, desktop ? home.filePath("Desktop") : home.path());
        // Closing the dialog gives no folder.
        QVERIFY(!chosen);
    }

    void filtersReadAsQtSpellsThem_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        // Example: "Images (*.jpg,*.bmp)|*.jpg;*.bmp" becomes the label followed by its
        // ';'-separated patterns, separated by spaces and each given in lower and upper case.
        // Several filters are joined by ";;", and "*.*" stays as it is.
        QTest::newRow("two patterns") << "Images (*.jpg,*.bmp)|*.jpg;*.bmp"
                                      << "Images (*.jpg,*.bmp) (*.jpg *.JPG *.bmp *.BMP)";
        QTest::newRow("two filters") << "Exe|*.exe|Tous|*.*"
                                     << "Exe (*.exe *.EXE);;Tous (*.*)";
    }
    void filtersReadAsQtSpellsThem() {
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(qtFileFilter(filter.toStdString())), expected);
    }

private:
    // Made anew in init and destroyed in cleanup for each test function.
    std::unique_ptr<FormManager> forms;
};

QTEST_MAIN(UiLayerTest)
#include "ui_layer_test.moc"
