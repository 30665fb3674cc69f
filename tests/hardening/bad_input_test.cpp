// Catalogues someone else wrote or damaged, as the player meets them at start-up: the
// program must warn in French or start as documented, never crash or hang, and never
// touch the bytes of a catalogue it only reads.

#include <sys/stat.h>
#include <unistd.h>

#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "catalogue/module1.h"
#include "platform/processes/process_starter.h"
#include "tests/support/bad_catalogues.h"
#include "tests/support/form1_harness.h"
#include "tests/support/form1_messages.h"
#include "tests/support/list_input.h"
#include "ui/qt/native.h"

using namespace tovrin;
using namespace std::string_literals;
using Harness = tovrin::testing::Form1Harness;
using tovrin::testing::readFile;
using tovrin::testing::writeFile;

namespace {

using Message = tovrin::testing::ScriptedDialogs::Message;
using tovrin::testing::kDamaged;
using tovrin::testing::kNotConfigured;

using tovrin::testing::garbage;
using tovrin::testing::hugeCatalogue;

const std::string kGames =
    "[config]\nconfig=1\n[nombre_de_jeux]\nnbr=2\n[nom]\nnom1=Final Fantasy VII\n"
    "nom2=Vagrant Story\n";

}  // namespace

class BadInputTest : public QObject {
    Q_OBJECT

private slots:
    void startUpNeverCrashesNorWrites_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");

        const QStringList none;
        auto raw = [](const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); };
        QTest::newRow("binary garbage") << raw(garbage(4096)) << none;
        QTest::newRow("NUL bytes in a name")
            << raw("[config]\nconfig=1\n[nombre_de_jeux]\nnbr=1\n[nom]\nnom1=Tek\0ken\n"s) << none;
        QTest::newRow("NUL bytes everywhere") << raw(std::string(1000, '\0')) << none;
        QTest::newRow("invalid UTF-8 name")
            << raw("[config]\nconfig=1\n[nombre_de_jeux]\nnbr=1\n[nom]\nnom1=\xff\xfe\xc3(\n")
            << none;
        QTest::newRow("name with quotes")
            << raw("[config]\nconfig=1\n[nombre_de_jeux]\nnbr=1\n[nom]\nnom1=\"Tekken\" 3\n")
            << QStringList{"\"Tekken\" 3"};
        QTest::newRow("games kept")
            << raw(kGames) << QStringList{"Final Fantasy VII", "Vagrant Story"};
        QTest::newRow("truncated mid-section")
            << raw("[config]\nconfig=1\n[nombre_de_jeux]\nnbr=2\n[no") << none;
    }

    void startUpNeverCrashesNorWrites() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);

        Harness h;
        const std::string before = bytes.toStdString();
        writeFile(h.catalogue(), before);
        Form1& form = h.start();

        for (const auto& m : h.dialogs.messages)
            QVERIFY2(m == kDamaged || m == kNotConfigured, m.text.c_str());
        if (!rows.isEmpty()) {
            QCOMPARE(form.List1.ListCount(), int(rows.size()));
            for (int i = 0; i < rows.size(); ++i)
                QCOMPARE(QString::fromStdString(form.List1.List(i)), rows[i]);
        }
        QVERIFY(readFile(h.catalogue()) == before);
    }

    void catalogueThatIsAFolderIsNotConfigured() {
        Harness h;
        std::filesystem::create_directory(h.catalogue());
        Form1& form = h.start();
        QVERIFY(!h.dialogs.messages.empty());
        for (const auto& m : h.dialogs.messages)
            QVERIFY2(m == kDamaged || m == kNotConfigured, m.text.c_str());
        QVERIFY(form.List1.ListCount() == 0);
        QVERIFY(std::filesystem::is_directory(h.catalogue()));
    }

    // Another account's catalogue, which this player may not read: the program says it
    // cannot use it, as for a damaged one, and never writes over it. Root reads every
    // file, so the check runs with the rights of "nobody".
    void unreadableCatalogueIsNeverWritten() {
        Harness h;
        writeFile(h.catalogue(), kGames);
        QVERIFY(::chmod(h.appFolder().c_str(), 0755) == 0);
        QVERIFY(::chmod(h.catalogue().c_str(), 0) == 0);
        const bool root = ::geteuid() == 0;
        if (root) QVERIFY(::setegid(65534) == 0 && ::seteuid(65534) == 0);
        // Back to root however the checks end, or every later test would run as nobody.
        struct Regain {
            bool pending;
            void now() {
                if (std::exchange(pending, false) && (::seteuid(0) != 0 || ::setegid(0) != 0))
                    std::abort();
            }
            ~Regain() { now(); }
        } regain{root};

        Form1& form = h.start();
        QCOMPARE(h.dialogs.messages, std::vector<Message>{kDamaged});
        QCOMPARE(form.List1.ListCount(), 0);
        QVERIFY(!WriteIni("nom", "nom1", "Tekken 3", h.catalogue()));

        regain.now();
        QVERIFY(::chmod(h.catalogue().c_str(), 0644) == 0);
        QVERIFY(readFile(h.catalogue()) == kGames);
    }

    // A hundred megabytes of games: the list fills and the file stays as it was.
    void hugeCatalogueLoadsUntouched() {
        Harness h;
        const std::string text = hugeCatalogue(kGames, "\n");
        writeFile(h.catalogue(), text);
        Form1& form = h.start();
        QCOMPARE(h.dialogs.messages, std::vector<Message>{});
        QCOMPARE(form.List1.ListCount(), 2);
        QVERIFY(std::filesystem::file_size(h.catalogue()) == text.size());
        QVERIFY(readFile(h.catalogue()) == text);
    }

    // Screenshots that are not pictures: selecting their games neither crashes nor warns,
    // and the catalogue is only read.
    void screenshotsThatAreNotPictures() {
        Harness h;
        const std::string app = h.appFolder();
        writeFile(app + "/text.jpg", "not a picture at all\n");
        writeFile(app + "/cut.jpg", "\xff\xd8\xff\xe0\x00\x10JFIF");
        writeFile(app + "/garbage.bmp", garbage(70000));
        std::filesystem::create_directory(app + "/folder.jpg");
        const std::string before =
            "[config]\nconfig=1\n[nombre_de_jeux]\nnbr=5\n[nom]\nnom1=A\nnom2=B\nnom3=C\n"
            "nom4=D\nnom5=E\n[image]\nimage1=" +
            app + "/text.jpg\nimage2=" + app + "/cut.jpg\nimage3=" + app +
            "/garbage.bmp\nimage4=" + app + "/folder.jpg\nimage5=" + app + "\n";
        writeFile(h.catalogue(), before);
        Form1& form = h.start();
        for (int row : {1, 2, 3, 4, 0}) {
            QTest::mouseClick(testing::viewport(form.List1), Qt::LeftButton, {},
                              testing::rowCentre(form.List1, row));
            QCOMPARE(form.List1.ListIndex(), row);
        }
        QVERIFY(h.dialogs.messages.empty());
        QVERIFY(readFile(h.catalogue()) == before);
    }

    // The emulator path a player typed may name a folder or a file without the right to run:
    // the launch says so in French and the catalogue stays as it was.
    void emulatorThatCannotRun_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("a folder") << true;
        QTest::newRow("not executable") << false;
    }

    void emulatorThatCannotRun() {
        QFETCH(bool, folder);
        Harness h;
        const std::string emulator = h.appFolder() + "/epsxe";
        if (folder) {
            std::filesystem::create_directory(emulator);
        } else {
            writeFile(emulator, "#!/bin/sh\nexit 0\n");
            ::chmod(emulator.c_str(), 0644);
        }
        const std::string before = "[config]\nconfig=1\n[exe]\nexe=" + emulator +
                                   "\n[nombre_de_jeux]\nnbr=1\n[nom]\nnom1=Tekken 3\n"
                                   "[jeux]\njeux1=" +
                                   h.appFolder() + "/tekken.bin\n";
        writeFile(h.catalogue(), before);
        platform::PosixProcessStarter starter(h.appFolder());
        h.starter.real = &starter;

        Form1& form = h.start();
        form.List1.setListIndex(0);
        form.Check1.setValue(false);
        QTest::mouseClick(form.Command2.widget(), Qt::LeftButton);

        QCOMPARE(h.dialogs.messages.size(), std::size_t(1));
        const auto& shown = h.dialogs.messages.front();
        QVERIFY2(shown.text.starts_with("Impossible de lancer l'émulateur « " + emulator + " »"),
                 shown.text.c_str());
        QCOMPARE(shown.icon, ui::MsgIcon::Critical);
        QVERIFY(readFile(h.catalogue()) == before);
    }
};

QTEST_MAIN(BadInputTest)
#include "bad_input_test.moc"
