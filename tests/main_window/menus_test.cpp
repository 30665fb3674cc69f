// The main window's menus: the tree as designed, which entries each start-up state
// offers, what each entry does to the windows, the tips viewer, the About box, "Quitter",
// and the menus driven from the keyboard.

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "add_game/form4.h"
#include "platform/processes/process_starter.h"
#include "tests/support/form1_harness.h"
#include "tests/support/stand_in_form.h"
#include "ui/qt/native.h"

using namespace tovrin;
namespace fs = std::filesystem;
using ui::FormId;

namespace {

// A catalogue with the configured flag set and two games; List1 index 1 and the name expected in
// gameMenuFromTheKeyboard refer to its second game.
const std::string kConfigured =
    "[config]\nconfig=1\n[nombre_de_jeux]\nnbr=2\n[nom]\nnom1=Tekken 3\nnom2=Ape Escape\n";

// The main window with the add-a-game form and stand-ins for the wizard and, when asked,
// the video configuration.
struct MenuHarness : testing::Form1Harness {
    // Without the video form, its entry must leave the main window shown and open nothing, as the
    // "video configuration not built" row expects.
    explicit MenuHarness(bool withVideo = true) {
        testing::registerStandIn(forms, FormId::Form2);
        if (withVideo)
            testing::registerStandIn(forms, FormId::Form5);
        else
            forms.Register(FormId::Form5, nullptr);  // a program without it
    }
    Form1& startWith(const std::string& catalogueText) {
        // The catalogue is written before start so the main window reads this text while loading.
        testing::writeFile(catalogue(), catalogueText);
        return start();
    }
    bool shown(FormId id) const {
        // False when Find gives no form as well as when the form exists but is hidden.
        const ui::Form* form = forms.Find(id);
        return form && form->Visible();
    }
};

// Sets PATH for one test and puts it back afterwards.
class PathFor {
public:
    // The destructor writes the saved value back, so the object must outlive every use of the
    // changed PATH.
    explicit PathFor(const QByteArray& path) : saved_(qgetenv("PATH")) { qputenv("PATH", path); }
    ~PathFor() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
};

// One menu or entry as designed, in display order: its caption with the "&" before its
// access key ("-" for a separator line), the menu it sits in (none for the two pop-ups),
// and whether it can be chosen right after a start without configuration.
struct Entry {
    const char* name;
    // Reaches the matching Menu member of a given Form1; pick builds it so each row can name any
    // member.
    ui::Menu& (*menu)(Form1&);
    const char* caption;
    const char* parent;
    // Compared only for entries that are neither separators nor top-level pop-ups, after a start
    // whose catalogue holds config=0.
    bool enabled;
};

// Turns a pointer to a Menu member of Form1 into an ordinary function, so each kTree row can hold
// it as a plain function pointer.
template <auto member>
ui::Menu& pick(Form1& f) {
    return f.*member;
}

// Rows sharing a parent appear in display order, and entriesOf keeps that order to give each
// entry's expected index. The m_menu entries are m_config, m_sep, m_tips, m_sep2, m_about and
// m_quit, so m_about must be action 4 of 6.
const Entry kTree[] = {
    {"m_menu", pick<&Form1::m_menu>, "&Menu", nullptr, true},
    {"m_config", pick<&Form1::m_config>, "Configuration", "m_menu", true},
    {"m_configuration", pick<&Form1::m_configuration>, "&Configuration du launcher", "m_config",
     true},
    {"m_configvideo", pick<&Form1::m_configvideo>, "&Configuration video", "m_config", false},
    {"m_ajout", pick<&Form1::m_ajout>, "&Ajouter un jeu", "m_config", false},
    {"m_sep", pick<&Form1::m_sep>, "-", "m_menu", true},
    {"m_tips", pick<&Form1::m_tips>, "Tips pour les jeux PS1", "m_menu", true},
    {"m_sep2", pick<&Form1::m_sep2>, "-", "m_menu", true},
    {"m_about", pick<&Form1::m_about>, "A Propos", "m_menu", true},
    {"m_quit", pick<&Form1::m_quit>, "Quitter", "m_menu", true},
    {"m_jeux", pick<&Form1::m_jeux>, "&jeux", nullptr, true},
    {"m_modifier", pick<&Form1::m_modifier>, "Modifier les infos de ce jeu", "m_jeux", true},
};

const Entry& entryNamed(const QString& name) {
    // Compares by name string; a name missing from kTree throws std::logic_error.
    for (const Entry& e : kTree)
        if (name == e.name) return e;
    throw std::logic_error("no such menu");
}

// The entries of a menu, in the order the table lists them.
std::vector<const Entry*> entriesOf(const char* parent) {
    std::vector<const Entry*> out;
    for (const Entry& e : kTree)
        if (e.parent && parent && QString(e.parent) == parent) out.push_back(&e);
    return out;
}

}  // namespace

class MenusTest : public QObject {
    Q_OBJECT

private slots:
    void menuTreeAsDesigned_data() {
        QTest::addColumn<QString>("name");
        // One row per kTree entry, named after its member.
        for (const Entry& e : kTree) QTest::newRow(e.name) << QString(e.name);
    }
    void menuTreeAsDesigned() {
        QFETCH(QString, name);
        const Entry& e = entryNamed(name);
        MenuHarness h;
        // config=0 gives the start without configuration that the enabled column describes.
        Form1& form = h.startWith("[config]\nconfig=0\n");
        ui::Menu& menu = e.menu(form);
        const QString caption = QString::fromUtf8(e.caption);
        QCOMPARE(QString::fromStdString(menu.Caption()), caption);
        // Both are pop-ups: the window has no menu bar to show them on.
        QVERIFY(form.widget()->findChildren<QMenuBar*>().isEmpty());
        // A top-level pop-up has no place in a parent menu, so only its native title and enabled
        // state are checked.
        if (!e.parent) {
            QCOMPARE(menu.nativeMenu()->title(), caption);
            QVERIFY(menu.Enabled());
            return;
        }

        QAction* action = menu.nativeEntry();
        QMenu* parent = entryNamed(e.parent).menu(form).nativeMenu();
        const auto siblings = entriesOf(e.parent);
        // Index among its siblings, found by pointer into kTree: m_configvideo under m_config
        // gives 1.
        const auto place = std::find(siblings.begin(), siblings.end(), &e) - siblings.begin();
        // The parent must hold exactly the table's entries before the position means anything.
        QCOMPARE(parent->actions().size(), qsizetype(siblings.size()));
        QCOMPARE(parent->actions().indexOf(action), qsizetype(place));
        QVERIFY(!action->isCheckable() && !action->isChecked());
        const bool separator = caption == "-";
        QCOMPARE(action->isSeparator(), separator);
        // A separator has no text or enabled state to compare.
        if (separator) return;
        QCOMPARE(action->text(), caption);
        QCOMPARE(menu.Enabled(), e.enabled);
        // An entry with entries of its own opens them as a submenu.
        QCOMPARE(action->menu<QMenu*>(), entriesOf(e.name).empty() ? nullptr : menu.nativeMenu());

        // A screen reader reads the caption without its "&", and offers the access key.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(parent);
        QVERIFY(list);
        // Accessible children are expected in action order, so the same index reaches this entry.
        QAccessibleInterface* item = list->child(int(place));
        QVERIFY(item && item->object() == action);
        QCOMPARE(item->text(QAccessible::Name), QString(caption).remove('&'));
        // The key is the letter after "&", upper-cased: "&Ajouter un jeu" gives "Alt+A", and
        // "Quitter", with no "&", needs an empty accelerator.
        const auto amp = caption.indexOf('&');
        QCOMPARE(item->text(QAccessible::Accelerator),
                 amp < 0 ? QString() : "Alt+" + caption.mid(amp + 1, 1).toUpper());
    }

    void entriesOfferedInEachStartUpState_data() {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("addAndVideo");
        // Only the first and last rows, the two with config=1, expect add and video enabled; the
        // last has no game count or names, so enabling follows the flag alone.
        QTest::newRow("configured") << true << QString::fromStdString(kConfigured) << true;
        QTest::newRow("not configured") << true << "[config]\nconfig=0\n" << false;
        QTest::newRow("no catalogue") << false << "" << false;
        QTest::newRow("damaged after the count") << true << "[config]\nconfig=1\n" << true;
    }
    void entriesOfferedInEachStartUpState() {
        QFETCH(bool, withFile);
        QFETCH(QString, ini);
        QFETCH(bool, addAndVideo);
        MenuHarness h;
        // The no-catalogue row writes nothing, so start finds no file.
        if (withFile) testing::writeFile(h.catalogue(), ini.toStdString());
        Form1& form = h.start();
        QCOMPARE(form.m_configvideo.Enabled(), addAndVideo);
        QCOMPARE(form.m_ajout.Enabled(), addAndVideo);
        // These six are enabled in every state; a failure reports the entry's caption.
        for (ui::Menu* always : {&form.m_config, &form.m_configuration, &form.m_tips, &form.m_about,
                                 &form.m_quit, &form.m_modifier})
            QVERIFY2(always->Enabled(), always->Caption().c_str());
    }

    // Which windows each entry leaves loaded and shown.
    void eachEntryMovesBetweenTheWindows_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("videoBuilt");
        QTest::addColumn<bool>("mainLoaded");
        QTest::addColumn<bool>("mainShown");
        QTest::addColumn<int>("otherShown");
        // -1 is used in the rows where no form among the five checked below should be shown.
        const int none = -1;
        // Launcher setup and video configuration hide the main window but keep it loaded, add a
        // game unloads it, and About and tips leave it shown.
        QTest::newRow("launcher setup")
            << "m_configuration" << true << true << false << int(FormId::Form2);
        QTest::newRow("video configuration")
            << "m_configvideo" << true << true << false << int(FormId::Form5);
        QTest::newRow("video configuration not built")
            << "m_configvideo" << false << true << true << none;
        QTest::newRow("add a game") << "m_ajout" << true << false << false << int(FormId::Form4);
        QTest::newRow("about") << "m_about" << true << true << true << int(FormId::frmAbout);
        QTest::newRow("tips") << "m_tips" << true << true << true << none;
    }
    void eachEntryMovesBetweenTheWindows() {
        QFETCH(QString, entry);
        QFETCH(bool, videoBuilt);
        QFETCH(bool, mainLoaded);
        QFETCH(bool, mainShown);
        QFETCH(int, otherShown);
        // videoBuilt false registers no video form before start.
        MenuHarness h(videoBuilt);
        Form1& form = h.startWith(kConfigured);
        const std::map<QString, ui::Menu*> entries{{"m_configuration", &form.m_configuration},
                                                   {"m_configvideo", &form.m_configvideo},
                                                   {"m_ajout", &form.m_ajout},
                                                   {"m_about", &form.m_about},
                                                   {"m_tips", &form.m_tips}};
        // Triggers the entry's QAction directly, with no pop-up opened.
        entries.at(entry)->nativeEntry()->trigger();

        QCOMPARE(h.forms.IsLoaded(FormId::Form1), mainLoaded);
        QCOMPARE(h.shown(FormId::Form1), mainShown);
        for (FormId id :
             {FormId::Form2, FormId::Form4, FormId::Form5, FormId::frmAbout, FormId::Dialog})
            QCOMPARE(h.shown(id), int(id) == otherShown);
        // None of these entries ends the program.
        QVERIFY(!h.ended);
    }

    void closingTheVideoConfigurationBringsTheSameMainWindowBack() {
        MenuHarness h;
        Form1& form = h.startWith(kConfigured);
        // A selection on the second game, to see that the list state survives the trip.
        form.List1.setListIndex(1);
        form.m_configvideo.nativeEntry()->trigger();
        // Unloads the video form directly; the main window that comes back must be the same
        // object, visible, with its selection kept.
        h.forms.Unload(FormId::Form5);
        QCOMPARE(h.forms.Get<Form1>(FormId::Form1), &form);
        QVERIFY(form.Visible());
        QCOMPARE(form.List1.ListIndex(), 1);
    }

    void quitEndsAtOnceWhateverIsOpen() {
        MenuHarness h;
        Form1& form = h.startWith(kConfigured);
        form.m_about.nativeEntry()->trigger();
        form.m_modifier.nativeEntry()->trigger();
        // About is open and the edit entry has left an unsaved name in Text3, so quitting meets
        // both an open box and pending text.
        form.Text3.setText("jamais enregistré");
        const std::string before = testing::readFile(h.catalogue());
        h.log.clear();
        form.m_quit.nativeEntry()->trigger();
        QVERIFY(h.ended);
        // Quit asks nothing and writes nothing: no message, the catalogue bytes are unchanged, and
        // neither window stays visible.
        QVERIFY(h.dialogs.messages.empty());
        QCOMPARE(testing::readFile(h.catalogue()), before);
        for (FormId id : {FormId::Form1, FormId::frmAbout}) QVERIFY(!h.shown(id));
    }

    // The tips viewer comes from the application folder first, then from PATH; a
    // stand-in script writes down what it was given.
    void tipsStartTheViewerWithoutWaiting_data() {
        QTest::addColumn<QString>("viewerIn");
        QTest::newRow("application folder") << "app";
        QTest::newRow("PATH") << "path";
        QTest::newRow("nowhere") << "";
    }
    void tipsStartTheViewerWithoutWaiting() {
        QFETCH(QString, viewerIn);
        MenuHarness h;
        // h.starter.real passes requests on to a real POSIX starter based on the application
        // folder, while the harness log still records them.
        platform::PosixProcessStarter starter(h.appFolder());
        h.starter.real = &starter;
        QTemporaryDir onPath;
        // PATH becomes an empty temporary folder, so only a viewer this test writes can be found
        // there.
        const PathFor path(onPath.path().toUtf8());
        const std::string report = h.appFolder() + "/viewer.txt";
        if (!viewerIn.isEmpty()) {
            const std::string folder =
                viewerIn == "app" ? h.appFolder() : onPath.path().toStdString();
            const std::string viewer = folder + "/WinHlp32.exe";
            // The script writes each argument it receives on its own line into report.
            testing::writeFile(viewer, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + report + "'\n");
            // owner_all gives the owner execute permission, so the script can run.
            fs::permissions(viewer, fs::perms::owner_all);
        }
        Form1& form = h.startWith(kConfigured);
        h.log.clear();
        form.m_tips.nativeEntry()->trigger();

        // The request is logged the same way whether or not a viewer is found.
        QCOMPARE(h.log, testing::Log{"start WinHlp32.exe [psx.hlp]"});
        QVERIFY(form.Visible());
        if (viewerIn.isEmpty()) {
            QCOMPARE(h.dialogs.messages.size(), size_t(1));
            const auto& message = h.dialogs.messages[0];
            QCOMPARE(message.icon, ui::MsgIcon::Critical);
            // The error must name the viewer, say it is missing, and list both places searched.
            for (const std::string& part : {std::string("WinHlp32.exe"), std::string("introuvable"),
                                            h.appFolder(), std::string("PATH")})
                QVERIFY2(message.text.find(part) != std::string::npos, message.text.c_str());
            return;
        }
        QVERIFY(h.dialogs.messages.empty());
        // QTRY_COMPARE polls because the trigger returns without waiting for the viewer; psx.hlp
        // must be its only argument.
        QTRY_COMPARE(testing::readFile(report), std::string("psx.hlp\n"));
    }

    void aboutBoxShowsItsControls() {
        MenuHarness h;
        Form1& form = h.startWith(kConfigured);
        form.m_about.nativeEntry()->trigger();
        auto* about = h.forms.Get<frmAbout>(FormId::frmAbout);
        QVERIFY(about && about->Visible());
        QCOMPARE(about->Caption(), std::string("A Propos"));
        QCOMPARE(about->lblTitle.Caption(), std::string("Orvalis "));
        QCOMPARE(about->lblVersion.Caption(), std::string("Version: 2.00"));
        QCOMPARE(about->Label1.Caption(), std::string("Remerciments:"));
        QVERIFY(!about->Label2.Caption().empty());
        QCOMPARE(about->cmdOK.Caption(), std::string("OK"));
        // Expected position and size of each control, compared with what Left, Top, Width and
        // Height return.
        struct Place {
            ui::Control* control;
            int left, top, width, height;
        };
        for (const Place& p :
             {Place{&about->Image1, 0, 0, 5655, 3495}, Place{&about->lblTitle, 0, 0, 2565, 480},
              Place{&about->lblVersion, 0, 360, 1005, 225}, Place{&about->Line1, 0, 1200, 3360, 15},
              Place{&about->Line2, 5520, 1200, 120, 15}, Place{&about->Label1, 0, 1320, 1335, 255},
              Place{&about->Label2, 120, 1800, 3015, 855},
              Place{&about->cmdOK, 120, 3000, 1260, 345}}) {
            QCOMPARE(p.control->Left(), p.left);
            QCOMPARE(p.control->Top(), p.top);
            QCOMPARE(p.control->Width(), p.width);
            QCOMPARE(p.control->Height(), p.height);
        }
        QCOMPARE(about->widget()->size(), QSize(363, 233));
        // These six controls each need a non-blank accessible name; the two lines are not checked.
        for (ui::Control* c : std::initializer_list<ui::Control*>{
                 &about->Image1, &about->lblTitle, &about->lblVersion, &about->Label1,
                 &about->Label2, &about->cmdOK}) {
            QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(c->widget());
            QVERIFY(a11y && !a11y->text(QAccessible::Name).trimmed().isEmpty());
        }
        // The box opens without hiding the main window.
        QVERIFY(form.Visible());
    }

    // "OK", Enter and Escape hide the box; the next "A Propos" shows the same one.
    void aboutBoxHidesAndComesBack_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK") << "OK";
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("Escape") << "Escape";
    }
    void aboutBoxHidesAndComesBack() {
        QFETCH(QString, how);
        MenuHarness h;
        Form1& form = h.startWith(kConfigured);
        form.m_about.nativeEntry()->trigger();
        auto* about = h.forms.Get<frmAbout>(FormId::frmAbout);
        // The box must be the active window before the click or key can reach it.
        QVERIFY(QTest::qWaitForWindowActive(about->widget()));
        if (how == "OK")
            QTest::mouseClick(about->cmdOK.widget(), Qt::LeftButton);
        else
            QTest::keyClick(about->widget(), how == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
        QVERIFY(!about->Visible());
        // Hidden but still loaded, so the next trigger reuses the same object.
        QVERIFY(h.forms.IsLoaded(FormId::frmAbout));
        QVERIFY(form.Visible());

        form.m_about.nativeEntry()->trigger();
        QCOMPARE(h.forms.Get<frmAbout>(FormId::frmAbout), about);
        QVERIFY(about->Visible());
    }

    // The "Menu" button and the menus answer the keyboard: Space opens the menu, the
    // arrows walk it, an access key chooses, Escape closes without choosing.
    void mainMenuFromTheKeyboard() {
        MenuHarness h;
        Form1& form = h.startWith(kConfigured);
        QVERIFY(QTest::qWaitForWindowActive(form.widget()));
        // Focus must be on Command3 so that Space reaches it.
        form.Command3.SetFocus();
        QTest::keyClick(form.Command3.widget(), Qt::Key_Space);
        QMenu* menu = form.m_menu.nativeMenu();
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(form.Visible());

        QTest::keyClick(form.Command3.widget(), Qt::Key_Space);
        QTRY_VERIFY(menu->isVisible());
        // Down in a freshly opened menu lands on its first action, m_config.
        QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), form.m_config.nativeEntry());
        QTest::keyClick(menu, Qt::Key_Right);
        QMenu* sub = form.m_config.nativeEntry()->menu<QMenu*>();
        QTRY_VERIFY(sub->isVisible());
        // A is the access key of only one submenu entry, "&Ajouter un jeu"; it shows Form4 and
        // unloads the main window, as the add-a-game row expects.
        QTest::keyClick(sub, Qt::Key_A);
        QTRY_VERIFY(h.shown(FormId::Form4));
        QVERIFY(!h.forms.IsLoaded(FormId::Form1));
    }

    void gameMenuFromTheKeyboard() {
        MenuHarness h;
        Form1& form = h.startWith(kConfigured);
        QVERIFY(QTest::qWaitForWindowActive(form.widget()));
        form.List1.setListIndex(1);
        form.List1.SetFocus();
        // A keyboard-reason context menu event, as the menu key sends, at the list's origin.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
        QApplication::sendEvent(form.List1.widget(), &menuKey);
        QMenu* menu = form.m_jeux.nativeMenu();
        QTRY_VERIFY(menu->isVisible());
        // Down selects m_modifier, the only entry of m_jeux, and Return chooses it.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
        // Choosing it changes the form height to 9225 and fills Text3 with the selected game's
        // name, the second one in kConfigured.
        QCOMPARE(form.Height(), 9225);
        QCOMPARE(form.Text3.Text(), std::string("Ape Escape"));
    }
};

QTEST_MAIN(MenusTest)
#include "menus_test.moc"
