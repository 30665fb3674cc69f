// Waiting for slow work (Wine starting, a plugin's dialog in another program) without a
// frozen window and without letting the user start something else meanwhile.

#include "ui/busy_wait.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace tovrin;

class BusyWaitTest : public QObject {
    Q_OBJECT

private slots:
    void theWindowsDrawButTakeNoInput() {
        QPushButton button("Jouer");
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));

        std::atomic<bool> release{false};
        int ticks = 0;
        QString shownText, barName;
        QTimer clock;
        QObject::connect(&clock, &QTimer::timeout, [&] {
            ++ticks;
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            shownText = modal->findChild<QLabel*>()->text();
            barName = modal->findChild<QProgressBar*>()->accessibleName();
            // Neither a click on the window below nor Escape or the close box gets through.
            // Through the window system, as a user's click comes: a widget-level QTest click
            // would skip the modal check.
            QTest::mouseClick(button.windowHandle(), Qt::LeftButton, {},
                              button.rect().center());
            QTest::keyClick(modal, Qt::Key_Escape);
            modal->close();
            release = modal->isVisible();
        });
        clock.start(10);
        bool ran = false;
        ui::runWhileBusy("Application des réglages…", [&] {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ran = true;
        });
        clock.stop();
        QVERIFY(ran);
        QVERIFY(ticks > 0);
        QCOMPARE(shownText, QString::fromUtf8("Application des réglages…"));
        QVERIFY(!barName.isEmpty());
        QCOMPARE(clicks, 0);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void quickWorkAndFailuresComeBack() {
        int value = 0;
        ui::runWhileBusy("…", [&] { value = 42; });
        QCOMPARE(value, 42);
        bool caught = false;
        try {
            ui::runWhileBusy("…", [] { throw std::runtime_error("Wine absent"); });
        } catch (const std::runtime_error& error) {
            caught = QString(error.what()) == "Wine absent";
        }
        QVERIFY(caught);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(BusyWaitTest)
#include "busy_wait_test.moc"
