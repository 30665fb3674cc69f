// Qt's own dialogs must read in French once the program has set itself up.

#include "ui/qt/translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class QtTranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void messageBoxButtons_data();
    void messageBoxButtons();
    void fileDialogSpeaksFrench();
    void missingFolderFallsBackToQtsOwn();
};

void QtTranslationsTest::initTestCase() {
    // A folder with no "translations" inside: the installed catalogues must be found.
    QTemporaryDir empty;
    // initTestCase runs once before the test functions, so the translators installed here serve
    // every one of them. Passing a folder with nothing in it makes the function find the
    // catalogues somewhere else.
    QVERIFY(tovrin::ui::installFrenchQtTranslations(empty.path().toStdString()));
}

void QtTranslationsTest::messageBoxButtons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    // The ampersand marks the mnemonic letter, so "&Oui" is the button text as Qt stores it.
    QTest::newRow("yes") << int(QMessageBox::Yes) << QStringLiteral("&Oui");
    QTest::newRow("no") << int(QMessageBox::No) << QStringLiteral("&Non");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << QStringLiteral("Annuler");
    QTest::newRow("close") << int(QMessageBox::Close) << QStringLiteral("Fermer");
}

void QtTranslationsTest::messageBoxButtons() {
    QFETCH(int, button);
    QFETCH(QString, text);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::StandardButton(button));
    QAbstractButton* shown = box.button(QMessageBox::StandardButton(button));
    QVERIFY(shown);
    QCOMPARE(shown->text(), text);
}

void QtTranslationsTest::fileDialogSpeaksFrench() {
    QFileDialog dialog;
    // Forces Qt's own widget dialog. A native dialog would have no QDialogButtonBox or QLabel
    // children to inspect.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
    // On failure, prints every label text found, joined by '|'.
    QVERIFY2(labels.contains(QStringLiteral("Voir dans :")), qPrintable(labels.join('|')));
}

void QtTranslationsTest::missingFolderFallsBackToQtsOwn() {
    // A folder that does not exist still returns true.
    QVERIFY(tovrin::ui::installFrenchQtTranslations("/nonexistent/folder"));
}

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
