// The help shown when the catalogue cannot be read: its exact text, that the text can be
// selected but not changed, and that closing it brings the main window back.

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

#include "tests/support/form1_harness.h"
#include "ui/qt/native.h"

using namespace tovrin;

// Each slot builds its own harness and starts it, so no form or catalogue state carries from one
// test to the next.
class DialogTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheMinimalCatalogueAndCannotBeEdited() {
        testing::Form1Harness h;
        h.start();  // no catalogue file: the help opens
        // The help is fetched by its form id. A null result means start() never loaded it, and the
        // check fails there rather than crashing later.
        auto* dialog = h.forms.Get<Dialog>(ui::FormId::Dialog);
        QVERIFY(dialog && dialog->Visible());
        QCOMPARE(dialog->Caption(), std::string());

        // The expected lines hold no '\r', so the box must give bare '\n' line ends even though
        // kHelpText keeps "\r\n" (checked just below). The final empty entry comes from the text
        // ending with a line break.
        const QStringList lines = QString::fromStdString(dialog->Text1.Text()).split('\n');
        const QStringList expected{
            "Le fichier ini est endommagé:",
            " ",
            "Creer un fichier  \"Tovrin.ini\" dans le même repertoire que l'aplication",
            "Ouvrir celui-ci avec le bloc notes et inscrire dedans:",
            " ",
            " ",
            "[config]",
            "config=0",
            "[isos]",
            "dir=",
            "[exe] ",
            "exe=",
            " ",
            "Enregistrer les modifications,et relancer l'aplication",
            ""};
        QCOMPARE(lines, expected);
        // The constant itself keeps Windows line ends. The third test cuts its excerpt at
        // "exe=\r\n", so it relies on this.
        QVERIFY(std::string(Dialog::kHelpText).find("exe=\r\n \r\n") != std::string::npos);

        auto* edit = static_cast<QPlainTextEdit*>(dialog->Text1.widget());
        edit->setFocus();
        // Select all, type over it, then Delete. The text must come out unchanged while the
        // selection survives, and Ctrl+C must still copy it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "efface");
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(dialog->Text1.Text(), QString(edit->toPlainText()).toStdString());
        QCOMPARE(QString::fromStdString(dialog->Text1.Text()).split('\n'), expected);
        QVERIFY(edit->textCursor().hasSelection());
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QApplication::clipboard()->text().startsWith("Le fichier ini est endommagé:"));
    }

    void closingItShowsTheMainWindowAsTheStartUpLeftIt() {
        testing::Form1Harness h;
        Form1& form = h.start();
        QVERIFY(!form.Visible());
        h.forms.Find(ui::FormId::Dialog)->widget()->close();
        QVERIFY(!h.forms.IsLoaded(ui::FormId::Dialog));
        QVERIFY(form.Visible());
        // Either state is accepted: the button shown, or the timer that blinks it running.
        QVERIFY(form.Command1.Visible() || form.Timer1.Enabled());
        // Closing the help must not end the program.
        QVERIFY(!h.ended);
    }

    void theTextTypedByHandStartsNotConfigured() {
        testing::Form1Harness h;
        std::string text = Dialog::kHelpText;
        const auto from = text.find("[config]");
        // 6 is the length of "exe=\r\n", so the excerpt runs from "[config]" through that line
        // break. If "exe=\r\n" starts at offset 300, the cut ends at 306.
        const auto to = text.find("exe=\r\n") + 6;
        testing::writeFile(h.catalogue(), text.substr(from, to - from));
        h.start();
        // A readable catalogue with config=0 gives this one message instead of the help.
        QCOMPARE(h.dialogs.messages.size(), size_t(1));
        QCOMPARE(h.dialogs.messages[0].text, std::string("Veuillez configurer le launcher!"));
    }
};

QTEST_MAIN(DialogTest)
#include "dialog_test.moc"
