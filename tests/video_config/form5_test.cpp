// The video configuration window: its design, the game list, the two views through
// real clicks, "Configurer" with recorded and real plugin libraries, and "Enregistrer"
// with a recorded registry tool and with the real one.

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "catalogue/module1.h"
#include "platform/plugins/plugin_loader.h"
#include "platform/processes/process_runner.h"
#include "tests/support/form5_harness.h"
#include "tests/support/list_input.h"
#include "tests/support/mouse_input.h"
#include "tests/support/temp_files.h"
#include "video_config/settings_window.h"
#include "ui/qt/native.h"

using namespace tovrin;
using tovrin::testing::Form5Harness;
using tovrin::testing::writeFile;
namespace fs = std::filesystem;
using Message = tovrin::testing::ScriptedDialogs::Message;
using Outcome = platform::RunResult::Outcome;

namespace {

// The one message expected when "Configurer" or "Enregistrer" is pressed with no plugin chosen: a
// critical icon and the window's own title.
const Message kChoosePlugin{"Selectionner un plugin video", ui::MsgIcon::Critical, "Tovrinel"};
// Three games, read as far as nbr says. The third name mixes an apostrophe, an accented letter and
// double quotes, so any quoting or re-encoding of names between the catalogue and the list or the
// confirmation would show.
const std::string kGames =
    "[config]\nconfig=1\n[nombre_de_jeux]\nnbr=3\n[nom]\nnom1=Ape Escape\n"
    "nom2=Tekken 3\nnom3=L'Odyssée \"d'Abe\"\n";

// Reads the whole file as raw bytes so it can be compared byte for byte with what writeFile put
// there. A file that does not exist reads as an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the list's rows in order into a QStringList, so a failing QCOMPARE prints both lists in
// full.
QStringList rows(const ui::ListBox& list) {
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i) out << QString::fromStdString(list.List(i));
    return out;
}

// Does the same for the harness's log of calls made on the test services.
QStringList toQ(const testing::Log& log) {
    QStringList out;
    for (const auto& line : log) out << QString::fromStdString(line);
    return out;
}

// Double-clicks at the centre of the given row inside the list's viewport, so the event passes
// through Qt's own mouse handling the way a user's would.
void doubleClickRow(Form5& form, int row) {
    QTest::mouseDClick(testing::viewport(form.List1), Qt::LeftButton, {},
                       testing::rowCentre(form.List1, row));
}

using tovrin::testing::click;

// Both views, control by control, as the window shows them.
void checkView(const Form5& form, bool pluginView) {
    QVERIFY(form.Label1.Visible());
    QVERIFY(form.Image1.Visible());
    // Each check below flips with the view: the list view shows Label2 and the list, and the
    // plugin view shows Label3, the plugin box and all three buttons.
    QCOMPARE(form.Label2.Visible(), !pluginView);
    QCOMPARE(form.List1.Visible(), !pluginView);
    // In the plugin view the list must be disabled as well as hidden.
    QCOMPARE(form.List1.Enabled(), !pluginView);
    QCOMPARE(form.Label3.Visible(), pluginView);
    QCOMPARE(form.Combo1.Visible(), pluginView);
    QCOMPARE(form.Command2.Visible(), pluginView);
    QCOMPARE(form.Command3.Visible(), pluginView);
    QCOMPARE(form.Command4.Visible(), pluginView);
}

// The registry tool as a slow disk makes it: it ends only when the test lets it. A
// window that froze while waiting would never let it, so it gives up after a while
// rather than hang the test, and the save then reads as timed out.
class HeldRunner final : public platform::ProcessRunner {
public:
    // Ignores the program, its arguments and the timeout it is given, and blocks the calling
    // thread until release() or 30 seconds pass, whichever comes first.
    platform::RunResult run(const std::string&, const std::vector<std::string>&,
                            std::chrono::milliseconds) override {
        platform::RunResult result;
        // A shared future stays ready once set, so a second run after release would return
        // Finished at once.
        const bool released =
            released_.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        // A released run reads as a clean exit with code 0; an expired wait reads as TimedOut with
        // code -1.
        result.outcome = released ? Outcome::Finished : Outcome::TimedOut;
        result.exitCode = released ? 0 : -1;
        return result;
    }
    // std::promise::set_value may be called once only; a second release() would throw
    // std::future_error.
    void release() { release_.set_value(); }

private:
    std::promise<void> release_;
    // Members are initialised in declaration order, so release_ exists before its future is taken
    // here; swapping the two declarations would read an unconstructed promise.
    std::shared_future<void> released_ = release_.get_future().share();
};

// A click through the window system, as a user's comes: a widget-level click would
// pass over a modal window.
void clickThroughWindow(const ui::CommandButton& button) {
    // Clicks the QWindow at the button's centre mapped into window coordinates, so Qt's modal
    // blocking applies exactly as it would to a real click.
    QWidget* widget = button.widget();
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(widget->window(), widget->rect().center()));
}

}  // namespace

// Each private slot is one test. A slot named X_data supplies the rows that X runs once per row,
// fetched with QFETCH.
class Form5Test : public QObject {
    Q_OBJECT

private slots:
    // Checks the fixed look of the window: captions, geometry, label fonts and colours, the plugin
    // entries, keyboard order and accessible names.
    void design() {
        Form5Harness h;
        writeFile(h.catalogue(), kGames);
        Form5& form = h.open();
        // The window itself has an empty caption.
        QCOMPARE(form.Caption(), std::string());
        QCOMPARE(form.Label1.Caption(),
                 std::string("La configuration Video vous permet de configurer le plugin video  "
                             "pour chacun de vos jeux.  Le jeu se lancera ainsi avec la "
                             "configuration demandée"));
        QCOMPARE(form.Label2.Caption(),
                 std::string("Double cliquer sur un jeu pour acceder à ses réglages"));
        QCOMPARE(form.Label3.Caption(), std::string("Choisissez in Plugin vidéo pour ce jeu"));
        QCOMPARE(form.Command2.Caption(), std::string("Configurer"));
        QCOMPARE(form.Command4.Caption(), std::string("Annuler"));
        QCOMPARE(form.Command3.Caption(), std::string("Enregistrer"));

        // Expected geometry, in the same units that Left, Top, Width and Height return.
        struct Place {
            const ui::Control* control;
            int left, top, width, height;
        };
        // Label2 and Label3 share one place, as do List1 and Combo1, since only one of each pair
        // shows in a given view. The three buttons stack 480 apart, in the order Configurer,
        // Annuler, Enregistrer.
        for (const Place& p :
             {Place{&form.Label1, 120, 120, 8055, 615}, Place{&form.Label2, 240, 1560, 4935, 375},
              Place{&form.Label3, 240, 1560, 3375, 255}, Place{&form.List1, 360, 2160, 2415, 3180},
              Place{&form.Combo1, 360, 2160, 3615, 315},
              Place{&form.Command2, 4080, 2160, 1095, 375},
              Place{&form.Command4, 4080, 2640, 1095, 375},
              Place{&form.Command3, 4080, 3120, 1095, 375},
              Place{&form.Image1, 0, 0, 10215, 5535}}) {
            QCOMPARE(p.control->Left(), p.left);
            QCOMPARE(p.control->Top(), p.top);
            QCOMPARE(p.control->Width(), p.width);
            QCOMPARE(p.control->Height(), p.height);
        }
        for (const ui::Label* label : {&form.Label1, &form.Label2, &form.Label3}) {
            const QWidget* w = label->widget();
            QCOMPARE(w->font().family(), QString("MS Sans Serif"));
            QCOMPARE(w->font().pointSizeF(), 9.75);
            QVERIFY(!w->font().bold());
            // All three labels draw in pure red.
            QCOMPARE(w->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        }
        QVERIFY(!form.Label1.widget()->autoFillBackground());
        QVERIFY(!form.Label2.widget()->autoFillBackground());
        // Only Label3 paints its own background.
        QVERIFY(form.Label3.widget()->autoFillBackground());

        QStringList entries;
        // Relies on Combo1's widget being a QComboBox.
        auto* combo = static_cast<QComboBox*>(form.Combo1.widget());
        for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
        // The order matters: the index of each entry is the plugin number used by the configure
        // and save tests.
        QCOMPARE(entries, (QStringList{"P.E.Op.S. Soft Driver 1.14", "P.E.Op.S. Soft Driver 1.17",
                                       "Pete's D3D Driver 1.76", "Pete's DX6 D3D Driver 1.76",
                                       "Pete's OpenGL Driver 1.76", "Pete's OpenGL2 Driver 2.8"}));
        // Nothing is chosen when the window first opens; a double-click on a game is what sets the
        // first entry.
        QCOMPARE(form.Combo1.ListIndex(), -1);
        checkView(form, false);

        // Keyboard order: list, plugin box, then the buttons top to bottom.
        const QList<QWidget*> ours{form.List1.widget(), form.Combo1.widget(),
                                   form.Command2.widget(), form.Command4.widget(),
                                   form.Command3.widget()};
        // Walks the focus chain from the list and records each of the five widgets the first time
        // it is met, skipping every other widget. The 1000-step cap ends the walk if the chain
        // never reaches all five, and the comparison then fails on the shorter list.
        QList<QWidget*> order;
        QWidget* w = ours[0];
        for (int step = 0; step < 1000 && order.size() < ours.size(); ++step) {
            if (ours.contains(w) && !order.contains(w)) order << w;
            w = w->nextInFocusChain();
        }
        QCOMPARE(order, ours);

        // What a screen reader announces for each control.
        for (const ui::Control* c : std::initializer_list<const ui::Control*>{
                 &form.Image1, &form.Label1, &form.Label2, &form.Label3, &form.List1, &form.Combo1,
                 &form.Command2, &form.Command4, &form.Command3}) {
            // Every control, the image included, must have an accessibility interface with a
            // non-empty name; on failure the widget's class name is printed.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c->widget());
            QVERIFY(a);
            QVERIFY2(!a->text(QAccessible::Name).isEmpty(),
                     qPrintable(c->widget()->metaObject()->className()));
        }
    }

    // Each row gives the catalogue text and the names the list must show.
    void load_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("3 games") << QString::fromStdString(kGames)
                                 << QStringList{"Ape Escape", "Tekken 3", "L'Odyssée \"d'Abe\""};
        // A count of zero wins over a name that is present, so nom1 is not listed.
        QTest::newRow("0 games") << "[nombre_de_jeux]\nnbr=0\n[nom]\nnom1=Oublié\n"
                                 << QStringList{};
        // A count that is not a number, or no count at all, gives an empty list and no message.
        QTest::newRow("count not a number") << "[nombre_de_jeux]\nnbr=trois\n[nom]\nnom1=A\n"
                                            << QStringList{};
        QTest::newRow("count missing") << "[nom]\nnom1=A\n" << QStringList{};
        QTest::newRow("negative count") << "[nombre_de_jeux]\nnbr=-2\n" << QStringList{};
        // The count decides how many rows appear: with nbr=2 and only nom2 present, the first row
        // is empty rather than dropped.
        QTest::newRow("name missing") << "[nombre_de_jeux]\nnbr=2\n[nom]\nnom2=Tekken 3\n"
                                      << QStringList{"", "Tekken 3"};
        // An empty string means no catalogue file is written at all.
        QTest::newRow("no catalogue") << "" << QStringList{};
    }

    void load() {
        QFETCH(QString, ini);
        QFETCH(QStringList, expected);
        Form5Harness h;
        if (!ini.isEmpty()) writeFile(h.catalogue(), ini.toStdString());
        Form5& form = h.open();
        QCOMPARE(rows(form.List1), expected);
        // The first row is selected whenever there is one; an empty list has no selection.
        QCOMPARE(form.List1.ListIndex(), expected.isEmpty() ? -1 : 0);
        checkView(form, false);
        // None of these catalogues, however malformed, raises a message.
        QVERIFY(h.dialogs.messages.empty());
    }

    // Steps are words such as "dbl 2" or "choose 5"; each row then gives the view, plugin index
    // and list row expected at the end.
    void views_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("pluginView");
        QTest::addColumn<int>("plugin");
        QTest::addColumn<int>("row");

        QTest::newRow("loaded") << QStringList{} << false << -1 << 0;
        // A double-click switches to the plugin view with the first plugin chosen and the clicked
        // row kept.
        QTest::newRow("double click") << QStringList{"dbl 2"} << true << 0 << 2;
        QTest::newRow("Annuler keeps the row")
            << QStringList{"dbl 2", "Annuler"} << false << 0 << 2;
        // After a plugin has been chosen and Annuler pressed, the next double-click resets the
        // plugin box to the first entry.
        QTest::newRow("next double click chooses the first plugin again")
            << QStringList{"dbl 0", "choose 5", "Annuler", "dbl 1"} << true << 0 << 1;
        // Annuler alone leaves the chosen plugin in the box, even though the box is hidden.
        QTest::newRow("Annuler keeps the chosen plugin")
            << QStringList{"dbl 0", "choose 5", "Annuler"} << false << 5 << 0;
        // With a plugin chosen, Configurer and Enregistrer leave the window in the plugin view, in
        // any order and repeated.
        QTest::newRow("Configurer and Enregistrer keep the view")
            << QStringList{"dbl 1", "choose 3", "Configurer", "Enregistrer", "Configurer"} << true
            << 3 << 1;
    }

    // Runs the steps in order; words[1] is read as a number, and an unknown word does nothing.
    void views() {
        QFETCH(QStringList, steps);
        QFETCH(bool, pluginView);
        QFETCH(int, plugin);
        QFETCH(int, row);
        Form5Harness h;
        writeFile(h.catalogue(), kGames);
        Form5& form = h.open();
        for (const QString& step : steps) {
            const QStringList words = step.split(' ');
            if (words[0] == "dbl") doubleClickRow(form, words[1].toInt());
            // Sets the plugin box directly instead of clicking through its drop-down.
            if (words[0] == "choose") form.Combo1.setListIndex(words[1].toInt());
            if (words[0] == "Annuler") click(form.Command4);
            if (words[0] == "Configurer") click(form.Command2);
            if (words[0] == "Enregistrer") click(form.Command3);
        }
        checkView(form, pluginView);
        QCOMPARE(form.Combo1.ListIndex(), plugin);
        QCOMPARE(form.List1.ListIndex(), row);
        // None of these steps closes the window.
        QVERIFY(form.Visible());
    }

    // Hiding the focused control must not leave the keyboard with nowhere to go.
    void focusFollowsTheView() {
        Form5Harness h;
        writeFile(h.catalogue(), kGames);
        Form5& form = h.open();
        // Waits until the window is active, so the focus checks below see focus inside this
        // window.
        QVERIFY(QTest::qWaitForWindowActive(form.widget()));
        QCOMPARE(QApplication::focusWidget(), form.List1.widget());
        doubleClickRow(form, 1);
        // The list hides on the double-click, so focus must move to the plugin box.
        QCOMPARE(QApplication::focusWidget(), form.Combo1.widget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Tab follows the same order the design test checks.
        QCOMPARE(QApplication::focusWidget(), form.Command2.widget());
        click(form.Command4);
        // Annuler hides the plugin controls and gives focus back to the list.
        QCOMPARE(QApplication::focusWidget(), form.List1.widget());
    }

    void doubleClickOnAnEmptyListStaysInTheList() {
        Form5Harness h;
        writeFile(h.catalogue(), "[nombre_de_jeux]\nnbr=0\n");
        Form5& form = h.open();
        // There is no row under point (20,20) in an empty list, so the window must stay in the
        // list view and leave the plugin box empty.
        QTest::mouseDClick(testing::viewport(form.List1), Qt::LeftButton, {}, QPoint(20, 20));
        checkView(form, false);
        QCOMPARE(form.Combo1.ListIndex(), -1);
    }

    void noPluginChosen_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("Configurer") << "Configurer";
        QTest::newRow("Enregistrer") << "Enregistrer";
    }

    void noPluginChosen() {
        QFETCH(QString, button);
        Form5Harness h;
        writeFile(h.catalogue(), kGames);
        Form5& form = h.open();
        doubleClickRow(form, 1);
        // Clears the first plugin that the double-click chose.
        form.Combo1.setListIndex(-1);
        // Clearing the log here means only calls made by the button click are counted.
        h.log.clear();
        click(button == "Configurer" ? form.Command2 : form.Command3);

        // Exactly one message. Neither button then reaches a plugin or the registry tool, writes
        // the catalogue, or creates the config-jeux folder.
        QCOMPARE(h.dialogs.messages, std::vector<Message>{kChoosePlugin});
        QCOMPARE(toQ(h.log), QStringList{});
        QCOMPARE(readAll(h.catalogue()), kGames);
        QVERIFY(!fs::exists(h.appFolder() + "/config-jeux"));
        checkView(form, true);
    }

    void configureCallsTheChosenPlugin_data() {
        QTest::addColumn<int>("row");
        QTest::newRow("first game") << 0;
        QTest::newRow("third game") << 2;
    }

    // The row changes nothing: both games must lead to the same configure call.
    void configureCallsTheChosenPlugin() {
        QFETCH(int, row);
        Form5Harness h;
        writeFile(h.catalogue(), kGames);
        Form5& form = h.open();
        doubleClickRow(form, row);
        form.Combo1.setListIndex(3);
        h.log.clear();
        click(form.Command2);
        // Plugin 3 maps to this library, opened under plugins/ and asked for its GPUconfigure
        // entry.
        QCOMPARE(toQ(h.log), QStringList{"plugin plugins/gpuPeteDX6D3D.dll GPUconfigure"});
        QVERIFY(h.dialogs.messages.empty());
        // Configuring alone does not write the catalogue.
        QCOMPARE(readAll(h.catalogue()), kGames);
    }

    // With the real loader and test libraries that write down their loads.
    void configureFailures_data() {
        // installed is the library to copy in as plugin 5's file (empty for none), planted puts a
        // working copy under the current folder instead, and reason is a fragment the error text
        // must contain.
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("planted");
        QTest::addColumn<QString>("reason");

        QTest::newRow("missing library") << "" << false << "introuvable";
        QTest::newRow("library without GPUconfigure")
            << TOVRIN_TEST_PLUGIN_WITHOUT_CONFIGURE << false << "GPUconfigure";
        // A working library reachable only from the current folder must still count as missing:
        // the message names the path under the application folder, and the planted copy is never
        // loaded.
        QTest::newRow("library planted in the current folder") << "" << true << "introuvable";
    }

    void configureFailures() {
        QFETCH(QString, installed);
        QFETCH(bool, planted);
        QFETCH(QString, reason);
        Form5Harness h;
        const std::string app = h.appFolder();
        const std::string log = app + "/plugin.log";
        // Tells the test libraries where to write down their loads.
        qputenv("TOVRIN_TEST_PLUGIN_LOG", QByteArray::fromStdString(log));
        fs::create_directories(app + "/plugins");
        if (!installed.isEmpty())
            fs::copy_file(installed.toStdString(), app + "/plugins/gpuPeteOpenGL2.dll");
        // Saved so the current folder can be restored before the checks. A failing QCOMPARE
        // returns from the test, which would otherwise leave the process in the planted folder.
        const fs::path before = fs::current_path();
        if (planted) {
            fs::create_directories(app + "/ailleurs/plugins");
            fs::copy_file(TOVRIN_TEST_PLUGIN, app + "/ailleurs/plugins/gpuPeteOpenGL2.dll");
            fs::current_path(app + "/ailleurs");
        }
        // The real loader is rooted at the application folder; h.plugins.real points at this
        // local, which lives until the test ends.
        platform::DlopenPluginLoader loader(app);
        h.plugins.real = &loader;
        writeFile(h.catalogue(), kGames);
        Form5& form = h.open();
        doubleClickRow(form, 0);
        // Plugin 5's library name matches the file copied in above.
        form.Combo1.setListIndex(5);
        click(form.Command2);
        fs::current_path(before);

        // One message naming the plugin's display name, its full expected path and the reason.
        QCOMPARE(h.dialogs.messages.size(), size_t(1));
        const Message& m = h.dialogs.messages[0];
        const QString text = QString::fromStdString(m.text);
        QVERIFY2(text.contains("Pete's OpenGL2 Driver 2.8"), qPrintable(text));
        QVERIFY2(text.contains(QString::fromStdString(app + "/plugins/gpuPeteOpenGL2.dll")),
                 qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        QCOMPARE(m.icon, ui::MsgIcon::Critical);
        QCOMPARE(m.title, std::string("Tovrinel"));
        // The configure entry never ran. In the planted case the log stays empty or absent, which
        // readAll reads as empty, so the planted library was not loaded at all.
        QVERIFY(readAll(log).find("configure") == std::string::npos);
        if (planted) QCOMPARE(readAll(log), std::string());

        // Still usable: back to the list and into another game.
        checkView(form, true);
        // After the failure the window still works: Annuler goes back to the list, and another
        // double-click opens the plugin view again.
        click(form.Command4);
        doubleClickRow(form, 1);
        checkView(form, true);
        qunsetenv("TOVRIN_TEST_PLUGIN_LOG");
    }

    void save_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("plugin");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("display");

        // The registry key prefix, with each backslash escaped in C++.
        const QString gpu = "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\";
        // Plugins 0 and 1 export the same key, as do 2 and 3, while each plugin stores its own
        // library name. Row 2 is the third game, so its files are numbered 3.
        QTest::newRow("0") << 2 << 0 << gpu + "PeteSoft"
                           << "gpuPeopsSoft114.dll"
                           << "P.E.Op.S. Soft Driver 1.14";
        QTest::newRow("1 shares the key of 0") << 2 << 1 << gpu + "PeteSoft"
                                               << "gpuPeopsSoft.dll"
                                               << "P.E.Op.S. Soft Driver 1.17";
        QTest::newRow("2") << 2 << 2 << gpu + "PeteD3D"
                           << "gpuPeteD3D.dll"
                           << "Pete's D3D Driver 1.76";
        QTest::newRow("3 shares the key of 2") << 2 << 3 << gpu + "PeteD3D"
                                               << "gpuPeteDX6D3D.dll"
                                               << "Pete's DX6 D3D Driver 1.76";
        QTest::newRow("4") << 2 << 4 << gpu + "PeteTNT"
                           << "gpuPeteOpenGL.dll"
                           << "Pete's OpenGL Driver 1.76";
        QTest::newRow("5") << 2 << 5 << gpu + "PeteOpenGL2"
                           << "gpuPeteOpenGL2.dll"
                           << "Pete's OpenGL2 Driver 2.8";
        // Row 11 makes a two-digit game number, 12, in the profile name and the catalogue keys.
        QTest::newRow("game 12, plugin 4") << 11 << 4 << gpu + "PeteTNT"
                                           << "gpuPeteOpenGL.dll"
                                           << "Pete's OpenGL Driver 1.76";
    }

    void save() {
        QFETCH(int, row);
        QFETCH(int, plugin);
        QFETCH(QString, key);
        QFETCH(QString, library);
        QFETCH(QString, display);
        Form5Harness h;
        // Twelve games; the third keeps the quoted name so the confirmation shows it unchanged.
        std::string ini = "[nombre_de_jeux]\nnbr=12\n[nom]\n";
        for (int n = 1; n <= 12; ++n)
            ini += "nom" + std::to_string(n) + "=" +
                   (n == 3 ? "L'Odyssée \"d'Abe\"" : "Jeu " + std::to_string(n)) + "\n";
        writeFile(h.catalogue(), ini);
        Form5& form = h.open();
        // Selects the row and calls the double-click handler directly, so the row needs no
        // on-screen position.
        form.List1.setListIndex(row);
        h.log.clear();
        form.List1.onDblClick();
        form.Combo1.setListIndex(plugin);
        click(form.Command3);

        // Profiles are numbered from one: row 2 gives jeux3.reg and row 11 gives jeux12.reg.
        const int n = row + 1;
        const QString profile = QString::fromStdString(h.appFolder()) + "/config-jeux/jeux" +
                                QString::number(n) + ".reg";
        // Exactly one registry tool run: export (/e) of the plugin's key into the game's profile,
        // written in the recorded runner's bracketed form.
        QCOMPARE(toQ(h.log), QStringList{"run regedit [/e] [" + profile + "] [" + key + "]"});
        QVERIFY(fs::is_directory(h.appFolder() + "/config-jeux"));
        const std::string number = std::to_string(n);
        // The "?" default makes a missing key fail, since it matches no expected value.
        QCOMPARE(ReadIni("config_jeux", "configjeux" + number, h.catalogue(), "?"),
                 "jeux" + number + ".reg");
        QCOMPARE(ReadIni("config_jeux", "pluginjeux" + number, h.catalogue(), "?"),
                 library.toStdString());
        const std::string name = n == 3 ? "L'Odyssée \"d'Abe\"" : "Jeu " + number;
        // The confirmation is the game name, the plugin's display name in quotes, then the fixed
        // text, with no icon.
        QCOMPARE(h.dialogs.messages,
                 (std::vector<Message>{{name + " + plugin \"" + display.toStdString() +
                                            "\",configuration enregistrée",
                                        ui::MsgIcon::None, "Tovrinel"}}));
        // After saving, the window stays on the same game and plugin.
        checkView(form, true);
        QCOMPARE(form.Combo1.ListIndex(), plugin);
        QCOMPARE(form.List1.ListIndex(), row);
    }

    // Saving again for the same game rewrites the same profile, jeux1.reg, and replaces the stored
    // library.
    void saveAgainReplacesThePlugin() {
        Form5Harness h;
        writeFile(h.catalogue(), kGames);
        Form5& form = h.open();
        doubleClickRow(form, 0);
        // The first save uses plugin 0, the one the double-click chose, hence the PeteSoft key.
        click(form.Command3);
        form.Combo1.setListIndex(5);
        click(form.Command3);
        const QString profile = QString::fromStdString(h.appFolder()) + "/config-jeux/jeux1.reg";
        const QString gpu = "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\";
        QCOMPARE(toQ(h.log),
                 (QStringList{"run regedit [/e] [" + profile + "] [" + gpu + "PeteSoft]",
                              "run regedit [/e] [" + profile + "] [" + gpu + "PeteOpenGL2]"}));
        QCOMPARE(ReadIni("config_jeux", "pluginjeux1", h.catalogue(), ""),
                 std::string("gpuPeteOpenGL2.dll"));
        QCOMPARE(ReadIni("config_jeux", "configjeux1", h.catalogue(), ""),
                 std::string("jeux1.reg"));
        // One confirmation for each save.
        QCOMPARE(h.dialogs.messages.size(), size_t(2));
    }

    // The registry tool is waited for under a busy window: the window goes on drawing,
    // and neither button takes a click until the save is done.
    void saveWaitsUnderABusyWindow() {
        Form5Harness h;
        writeFile(h.catalogue(), kGames);
        HeldRunner held;
        // Every registry tool run now blocks until held.release().
        h.runner.real = &held;
        Form5& form = h.open();
        // The window must be on screen before clicks can go through the window system.
        QVERIFY(QTest::qWaitForWindowExposed(form.widget()));
        doubleClickRow(form, 1);
        form.Combo1.setListIndex(5);
        h.log.clear();
        QString busyText;
        // Fires from a timer while the busy window is modal. Both clicks below should be swallowed
        // by it, and the release only after them lets the save end; the busy label's text is
        // captured for the check below.
        testing::onNextModal([&](QWidget* busy) {
            if (auto* label = busy->findChild<QLabel*>()) busyText = label->text();
            clickThroughWindow(form.Command3);
            clickThroughWindow(form.Command4);
            held.release();
        });
        // Returns only once the save is done and the busy window has closed.
        click(form.Command3);

        QCOMPARE(busyText, QString::fromUtf8("Enregistrement des réglages du plugin vidéo…"));
        // One run despite the second Enregistrer click, and Annuler had no effect since the plugin
        // view remains.
        QCOMPARE(h.log.size(), size_t(1));
        QCOMPARE(h.dialogs.messages,
                 (std::vector<Message>{{"Tekken 3 + plugin \"Pete's OpenGL2 Driver 2.8\","
                                        "configuration enregistrée",
                                        ui::MsgIcon::None, "Tovrinel"}}));
        QCOMPARE(ReadIni("config_jeux", "pluginjeux2", h.catalogue(), ""),
                 std::string("gpuPeteOpenGL2.dll"));
        checkView(form, true);
        // No modal window is left behind.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Each way the save can fail: a message saying what to do, nothing in the
    // catalogue, no confirmation. The registry tool and store are real unless told.
    void saveFailures_data() {
        // failure names the fault to set up; expected is a fragment of the error text.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plugin never configured") << "never configured"
                                                 << "Configurer";
        QTest::newRow("profile file not writable") << "profile is a folder"
                                                   << "accessible en écriture";
        QTest::newRow("config-jeux cannot be made") << "config-jeux is a file"
                                                    << "n'a pas pu être créé";
        QTest::newRow("regedit missing") << "no regedit"
                                         << "introuvable";
        QTest::newRow("regedit does not end") << "timeout"
                                              << "à temps";
        QTest::newRow("catalogue not writable") << "catalogue"
                                                << "catalogue";
    }

    void saveFailures() {
        QFETCH(QString, failure);
        QFETCH(QString, expected);
        Form5Harness h;
        const std::string app = h.appFolder();
        // Points the configuration home into the application folder; the store opened below lies
        // under it.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(app + "/config"));
        platform::RegistryStore registry(app + "/config/tovrin/registry");
        const std::string key =
            "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteSoft";
        // Plugin 0, chosen by the double-click, exports this key. Leaving the key empty is what
        // makes "never configured" ask the user to run Configurer first.
        if (failure != "never configured")
            QVERIFY(registry.setValue(key, "ResX", platform::RegValue::fromDword(800)));
        if (failure != "no regedit") fs::copy_file(TOVRIN_REGEDIT, app + "/regedit");
        // Row 1 saves to jeux2.reg, so a folder at that path cannot be written as a file.
        if (failure == "profile is a folder")
            fs::create_directories(app + "/config-jeux/jeux2.reg");
        // A plain file where the config-jeux folder belongs keeps the folder from being created.
        if (failure == "config-jeux is a file") writeFile(app + "/config-jeux", "");
        platform::PosixProcessRunner runner(app);
        // Only these two cases use the recorded runner: one forces a timeout, and the other forces
        // a clean exit so the save gets as far as writing the catalogue. Every other case runs the
        // real tool.
        if (failure == "timeout")
            h.runner.outcome = Outcome::TimedOut;
        else if (failure == "catalogue")
            h.runner.exitCode = 0;
        else
            h.runner.real = &runner;
        writeFile(h.catalogue(), kGames);

        Form5& form = h.open();
        doubleClickRow(form, 1);
        // The catalogue is replaced by a folder only after the window has read its games.
        if (failure == "catalogue") {
            // The catalogue turns unwritable while the window is open.
            fs::remove(h.catalogue());
            fs::create_directory(h.catalogue());
        }
        click(form.Command3);

        QCOMPARE(h.dialogs.messages.size(), size_t(1));
        const Message& m = h.dialogs.messages[0];
        // The error never carries the confirmation text and is always critical.
        QVERIFY2(QString::fromStdString(m.text).contains(expected), m.text.c_str());
        QVERIFY(!QString::fromStdString(m.text).contains("configuration enregistrée"));
        QCOMPARE(m.icon, ui::MsgIcon::Critical);
        QCOMPARE(m.title, std::string("Tovrinel"));
        // In the catalogue case the path is now a folder, so no content is compared.
        if (failure != "catalogue") QCOMPARE(readAll(h.catalogue()), kGames);
        checkView(form, true);
        qunsetenv("XDG_CONFIG_HOME");
    }

    // mednafen has neither plugins nor a settings dialog: the window lists its video
    // drivers, "Configurer" opens our own window of its settings, whose "OK" keeps them
    // for "Enregistrer".
    void mednafenSettingsInOurOwnWindow() {
        Form5Harness h;
        const std::string exe = h.appFolder() + "/mednafen";
        // An executable file at the path is enough; nothing is run in this test.
        writeFile(exe, "#!/bin/sh\n");
        // Sets the emulator's home folder for the duration of the test only.
        tovrin::testing::ScopedEnv home("MEDNAFEN_HOME", h.appFolder() + "/mednafen-home");
        // The [exe] entry points the window at the emulator, which replaces the six plugins with
        // its two drivers.
        writeFile(h.catalogue(), kGames + "[exe]\nexe=" + exe + "\n");
        Form5& form = h.open();
        auto* combo = static_cast<QComboBox*>(form.Combo1.widget());
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QString("opengl"));
        QCOMPARE(combo->itemText(1), QString("softfb"));
        doubleClickRow(form, 1);
        form.Combo1.setListIndex(1);
        click(form.Command2);
        // Configurer opens the settings window as a form of its own.
        auto* window = h.forms.Get<SettingsWindow>(ui::FormId::SettingsWindow);
        QVERIFY(window && window->Visible());
        QCOMPARE(window->Caption(), std::string("Réglages vidéo de mednafen"));
        QCOMPARE(window->Labels[0].Caption(), std::string("Pilote vidéo"));
        QVERIFY(window->Checks[1].Visible());
        QVERIFY(!window->Choices[1].Visible());
        QVERIFY(!window->Labels[6].Visible());
        // The settings window starts with the driver chosen in the plugin box.
        QCOMPARE(window->Choices[0].ListIndex(), 1);
        window->Choices[2].setListIndex(0);  // × 1
        // OK closes and unloads the settings window and writes a config file named after the
        // driver under config-jeux.
        click(window->CommandOK);
        QVERIFY(!h.forms.IsLoaded(ui::FormId::SettingsWindow));
        QVERIFY(readAll(h.appFolder() + "/config-jeux/mednafen-softfb.cfg").find("psx.xscale 1\n") !=
                std::string::npos);
        // Enregistrer then stores the driver name as the plugin and a per-game config name, with
        // one confirmation.
        click(form.Command3);
        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        QCOMPARE(ReadIni("config_jeux", "pluginjeux2", h.catalogue(), ""), std::string("softfb"));
        QCOMPARE(ReadIni("config_jeux", "configjeux2", h.catalogue(), ""),
                 std::string("jeux2.mednafen.cfg"));
    }

    void closingShowsTheMainWindowAndTheNextOpeningStartsInTheList() {
        Form5Harness h;
        writeFile(h.catalogue(), kGames);
        Form5& form = h.open();
        doubleClickRow(form, 2);
        form.Combo1.setListIndex(4);
        // Closes through the widget, as the title bar's close button would.
        form.widget()->close();
        // Closing unloads the window and shows the main window.
        QVERIFY(!h.forms.IsLoaded(ui::FormId::Form5));
        QVERIFY(h.mainWindowShown());

        // A fresh load carries nothing over: list view, no plugin, first row.
        Form5& again = h.open();
        checkView(again, false);
        QCOMPARE(again.Combo1.ListIndex(), -1);
        QCOMPARE(again.List1.ListIndex(), 0);
    }
};

// Creates the QApplication and runs every Form5Test slot; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(Form5Test)
#include "form5_test.moc"
