#pragma once

// Watches, while a click waits on slow work, whether the windows went on drawing and a
// busy note was up: a timer of the interface thread that only ticks while its event loop
// turns.

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace tovrin::testing {

class BusyWatch {
public:
    BusyWatch() {
        QObject::connect(&clock_, &QTimer::timeout, [this] {
            ++ticks;
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
                busyShown = true;
        });
        clock_.start(20);
    }
    void stop() { clock_.stop(); }

    int ticks = 0;
    bool busyShown = false;

private:
    QTimer clock_;
};

}  // namespace tovrin::testing
