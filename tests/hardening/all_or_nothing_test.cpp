// Every user action that writes several catalogue values stores all of them or none:
// the edit panel's "OK", "Ajouter", an image found by the detection and "Suivant" of the
// naming, each against a catalogue that cannot be written and against a value it cannot
// hold. Either way the file keeps its bytes, the user reads one message that says what
// went wrong, and no message says it worked.

#include <QMenu>
#include <QTest>
#include <algorithm>
#include <functional>

#include "add_game/form4.h"
#include "catalogue/module1.h"
#include "tests/support/failing_writes.h"
#include "tests/support/form1_harness.h"
#include "tests/support/list_input.h"
#include "tests/support/mouse_input.h"
#include "tests/support/scripted_search.h"
#include "ui/qt/native.h"

using namespace tovrin;
using testing::readFile;
using testing::writeFile;

namespace {

const std::string kThreeGames =
    "[config]\nconfig=1\n[exe]\nexe=/emu/epsxe.exe\n[isos]\ndir=/jeux\n"
    "[nombre_de_jeux]\nnbr=3\n"
    "[nom]\nnom1=Tekken 3\nnom2=Ape Escape\nnom3=Vagrant Story\n"
    "[jeux]\njeux1=/cd/tekken.bin\njeux2=/cd/ape.bin\njeux3=/cd/vagrant.bin\n"
    "[image]\nimage1=/shots/tekken.jpg\nimage3=/shots/vagrant.jpg\n";

// What each action says when it worked.
const std::vector<std::string> kSuccess = {
    "Le jeu à été rajouté,Relancer l'application une fois tout les jeux rajoutés",
    "Recherche terminé"};

struct App : testing::Form1Harness {
    App() {
        services.makeFileSearch = [this] {
            auto s = std::make_unique<testing::ScriptedFileSearch>();
            search = s.get();
            return s;
        };
    }
    testing::ScriptedFileSearch* search = nullptr;
};

using tovrin::testing::click;

// Each action up to the click that stores, which `store` makes.
using Store = std::function<void()>;

// The edit panel open on Ape Escape, whose screenshot key is missing.
Store editPanel(App& app, bool refused) {
    Form1& form = app.start();
    testing::mouse(testing::viewport(form.List1), testing::Gesture::Click, Qt::RightButton, {},
                   testing::rowCentre(form.List1, 1));
    if (!QTest::qWaitFor([&form] { return form.m_jeux.nativeMenu()->isVisible(); }))
        qFatal("the game menu did not open");
    form.m_modifier.nativeEntry()->trigger();
    form.m_jeux.nativeMenu()->hide();
    form.Text3.setText("Ape Escape (FR)");
    app.dialogs.fileAnswers = {refused ? "/shots/ape\nescape.jpg" : "/shots/ape.jpg"};
    click(form.Command5);
    return [&form] { click(form.Command6); };
}

Store addGame(App& app, bool refused) {
    app.forms.Show(ui::FormId::Form4);
    Form4& form = *app.forms.Get<Form4>(ui::FormId::Form4);
    form.Text1.setText("/cd/medievil.bin");
    form.Text2.setText(refused ? "/shots/medi\nevil.jpg" : "/shots/medievil.jpg");
    form.Text3.setText("MediEvil");
    return [&form] { click(form.Command4); };
}

// The detection under way; the image found is stored at the end of the search.
Store imageFound(App& app, bool refused) {
    app.forms.Show(ui::FormId::Form2);
    click(app.forms.Get<Form2>(ui::FormId::Form2)->Command3);
    return [&app, refused] {
        app.search->find("/jeux/", refused ? "medi\nevil.bin" : "medievil.bin");
        app.search->finish();
    };
}

// The naming of the first image found, with its name and screenshot chosen.
Store suivant(App& app, bool refused) {
    imageFound(app, false)();
    Form3& form = *app.forms.Get<Form3>(ui::FormId::Form3);
    click(form.Command1);
    form.Text2.setText("MediEvil");
    app.dialogs.fileAnswers = {refused ? "/shots/medi\nevil.jpg" : "/shots/medievil.jpg"};
    click(form.Command5);
    return [&form] { click(form.Command2); };
}

}  // namespace

class AllOrNothingTest : public QObject {
    Q_OBJECT

private slots:
    void refusedActionLeavesTheFileAsItWas_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("refused");  // else the file cannot be written
        for (const char* action : {"edit panel OK", "Ajouter", "image found", "Suivant"}) {
            QTest::addRow("%s, not writable", action) << action << false;
            QTest::addRow("%s, value refused", action) << action << true;
        }
    }
    void refusedActionLeavesTheFileAsItWas() {
        QFETCH(QString, action);
        QFETCH(bool, refused);
        App app;
        writeFile(app.catalogue(), kThreeGames);
        const Store store = action == "edit panel OK" ? editPanel(app, refused)
                            : action == "Ajouter"     ? addGame(app, refused)
                            : action == "image found" ? imageFound(app, refused)
                                                      : suivant(app, refused);
        const std::string before = readFile(app.catalogue());
        app.dialogs.messages.clear();
        if (refused) {
            store();
        } else {
            testing::FailingWrites blocked;
            store();
        }

        QCOMPARE(readFile(app.catalogue()), before);
        QCOMPARE(app.dialogs.messages.size(), size_t(1));
        const std::string& text = app.dialogs.messages[0].text;
        QVERIFY2(std::find(kSuccess.begin(), kSuccess.end(), text) == kSuccess.end(), text.c_str());
        QVERIFY(app.dialogs.messages[0].icon != ui::MsgIcon::None);
        // It names what was refused and why, or the file that could not be written.
        if (refused) {
            QVERIFY2(text.find("retour à la ligne") != std::string::npos, text.c_str());
            QVERIFY2(text.find("disque") == std::string::npos, text.c_str());
        } else {
            QVERIFY2(text.find(app.catalogue()) != std::string::npos, text.c_str());
        }
        // What reads see is the file, too: a key that was missing is still missing.
        QCOMPARE(ReadIni("image", "image2", app.catalogue(), "<absent>"), std::string("<absent>"));
    }
};

QTEST_MAIN(AllOrNothingTest)
#include "all_or_nothing_test.moc"
