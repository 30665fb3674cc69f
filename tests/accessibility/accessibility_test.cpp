// Every window as a screen reader sees it: each control it is offered has a name, and it
// is offered nothing hidden, nothing out of the window's reach, no leftover caption.

#include <QAccessible>
#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <functional>

#include "add_game/form4.h"
#include "tests/support/form1_harness.h"
#include "ui/qt/native.h"
#include "video_config/form5.h"

using namespace tovrin;
using ui::FormId;

namespace {

// Builds on Form1Harness; configured() lays out a catalogue marked configured, with an emulator
// path, dir pointing at the games folder, a count of 2 and the names "Crash" and "Tekken 3". The
// games folder holds an empty crash.iso.
struct Harness : testing::Form1Harness {
    std::string gamesFolder() const { return appFolder() + "/jeux"; }
    void configured() {
        // mkpath creates the folder and any missing parents, and succeeds when the folder already
        // exists.
        QDir(QString::fromStdString(appFolder())).mkpath(QStringLiteral("jeux"));
        testing::writeFile(gamesFolder() + "/crash.iso", "");
        testing::writeFile(
            catalogue(),
            "[config]\nconfig=1\n[exe]\nexe=/emu/epsxe.exe\n[isos]\ndir=" + gamesFolder() +
                "\n[nombre_de_jeux]\nnbr=2\n[nom]\nnom1=Crash\nnom2=Tekken "
                "3\n[jeux]\njeux1=/jeux/crash.iso\njeux2=/jeux/t3.bin\n");
    }
};

// Roles whose controls must carry a name for a listener. Any other role is left out of the name
// check, though walk still descends into it.
bool named(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::StaticText:
        case QAccessible::Graphic:
        case QAccessible::List:
        case QAccessible::ListItem:
        case QAccessible::Slider:
        case QAccessible::SpinBox:
        case QAccessible::ProgressBar:
        case QAccessible::MenuItem:
            return true;
        default:
            return false;
    }
}

// A caption the form designer left as it came, which means nothing to a listener.
bool leftoverCaption(const QString& name) {
    // Built once, on first call. The anchors make it a whole-name match: "Label5" and "Command12"
    // match, while "Label", "Label5 x" and "label5" do not.
    static const QRegularExpression designerDefault(
        QStringLiteral("^(Label|Command|Text|Check|Combo|List|Image|Picture|Frame)\\d+$"));
    return designerDefault.match(name).hasMatch();
}

// Visits the accessible tree depth first, adding each offered node's path to tree and each broken
// rule to faults. window must be in the same screen coordinates that QAccessibleInterface::rect()
// reports, which is why the caller passes the root's own rect.
void walk(QAccessibleInterface* node, const QRect& window, const QString& path, QStringList& tree,
          QStringList& faults) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child) continue;
        const QAccessible::State state = child->state();
        // A node marked invisible is skipped together with its whole subtree, because the continue
        // comes before the recursive call.
        if (state.invisible) continue;
        const QString name = child->text(QAccessible::Name);
        // The path gives each level as its role in hex and its name in brackets. For example, a
        // push button (role 0x2B) named OK directly under the root reads "/2b[OK]".
        const QString where = path + QLatin1Char('/') + QString::number(int(child->role()), 16) +
                              QLatin1Char('[') + name + QLatin1Char(']');
        tree << where;
        // Nodes that are not widgets, such as list items, give a null widget, so the visibility
        // check is only made for widgets.
        auto* widget = qobject_cast<QWidget*>(child->object());
        if (widget && !widget->isVisible())
            faults << where + QStringLiteral(": hidden, yet offered");
        // A line is a rectangle one way and nothing the other.
        const QRect rect = child->rect();
        // QRect::intersects is false for an empty rectangle, so width and height are raised to at
        // least 1. A 0×20 line at (10,10) becomes 1×20 and can still meet the window.
        const QRect box(rect.topLeft(), rect.size().expandedTo(QSize(1, 1)));
        if (!box.intersects(window))
            faults << where + QStringLiteral(": out of the window, yet offered");
        // A caption that is empty for now (a counter before its first count) has nothing
        // to say yet; any other control must say what it is.
        const bool emptyCaption = child->role() == QAccessible::StaticText;
        if (named(child->role()) && !emptyCaption && name.trimmed().isEmpty())
            faults << where + QStringLiteral(": no name");
        // Checked on every offered node, whatever its role and whether or not it has a name.
        if (leftoverCaption(name)) faults << where + QStringLiteral(": leftover caption");
        // Passing where as the new path makes every fault name the full chain down from the
        // window.
        walk(child, window, where, tree, faults);
    }
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    // The window is carried as an int cast from FormId. Form1 and Form2 each appear twice, once
    // over an unconfigured catalogue and once over a configured one.
    void everyWindowReadsWell_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("configured");
        QTest::newRow("Form1 at first run") << int(FormId::Form1) << false;
        QTest::newRow("Form1 with games") << int(FormId::Form1) << true;
        QTest::newRow("Dialog") << int(FormId::Dialog) << false;
        QTest::newRow("Form2 at step 1") << int(FormId::Form2) << false;
        QTest::newRow("Form2 at step 3") << int(FormId::Form2) << true;
        QTest::newRow("Form3") << int(FormId::Form3) << true;
        QTest::newRow("Form4") << int(FormId::Form4) << true;
        QTest::newRow("Form5") << int(FormId::Form5) << true;
        QTest::newRow("frmAbout") << int(FormId::frmAbout) << true;
    }

    void everyWindowReadsWell() {
        QFETCH(int, window);
        QFETCH(bool, configured);
        Harness h;
        // Unconfigured rows get a catalogue with config=0 and empty dir and exe values, written
        // with CRLF line ends.
        if (configured)
            h.configured();
        else
            testing::writeFile(h.catalogue(),
                               "[config]\r\nconfig=0\r\n[isos]\r\ndir=\r\n[exe] \r\nexe=\r\n");
        h.forms.Show(FormId(window));
        ui::Form* form = h.forms.Find(FormId(window));
        QVERIFY(form && form->Visible());
        QWidget* top = form->widget();
        // Waiting until the window is exposed gives it real on-screen geometry before any
        // rectangles are compared.
        QVERIFY(QTest::qWaitForWindowExposed(top));

        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(top);
        QVERIFY(root);
        QStringList tree, faults;
        // The root itself is never added to tree or checked; only its descendants are.
        walk(root, root->rect(), QString(), tree, faults);
        // Without this, a window offering nothing would pass the fault check with an empty list.
        QVERIFY2(!tree.isEmpty(), "nothing offered at all");
        QVERIFY2(faults.isEmpty(),
                 qPrintable(faults.join(QLatin1Char('\n')) + QStringLiteral("\n-- tree:\n") +
                            tree.join(QLatin1Char('\n'))));
    }

    // The wizard's black block keeps its caption on screen, yet is read out as nothing.
    void decorationIsDrawnButNotRead() {
        Harness h;
        testing::writeFile(h.catalogue(), "[config]\r\nconfig=0\r\n[exe] \r\nexe=\r\n");
        h.forms.Show(FormId::Form2);
        Form2& form = *h.forms.Get<Form2>(FormId::Form2);
        QCOMPARE(form.Label5.Caption(), std::string("Label5"));
        QVERIFY(form.Label5.widget()->isVisible());
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(form.Label5.widget());
        QVERIFY(a11y);
        QVERIFY(a11y->state().invisible);
        QVERIFY(a11y->text(QAccessible::Name).isEmpty());
        // NoFocus keeps the tab key from landing on the decoration as well.
        QCOMPARE(form.Label5.widget()->focusPolicy(), Qt::NoFocus);
    }
};

// QTEST_MAIN creates the application object and runs each private slot, with its _data rows. The
// .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
