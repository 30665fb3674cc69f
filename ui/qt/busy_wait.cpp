/*
 * Runs work on a worker thread while the UI thread shows a modal window with an endless progress
 * bar and spins a local event loop. The worker quits that loop when it is done, and any exception
 * it threw is rethrown on the calling thread. Without an application object the work simply runs
 * inline.
 */
#include "ui/busy_wait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <exception>
#include <thread>

#include "ui/qt/convert.h"

namespace tovrin::ui {

namespace {

constexpr const char* kBusyTitle = "Tovrin";
constexpr const char* kBusyBarName = "Opération en cours";

// Neither its close box nor Escape takes it away: it goes when the work is done.
class BusyWindow final : public QDialog {
public:
    explicit BusyWindow(const QString& text) : QDialog(QApplication::activeWindow()) {
        setWindowTitle(QString::fromUtf8(kBusyTitle));
        setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        layout->addWidget(label);
        auto* bar = new QProgressBar(this);
        // A range of 0 to 0 makes the bar an endless busy indicator.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setAccessibleName(QString::fromUtf8(kBusyBarName));
        layout->addWidget(bar);
        setMinimumWidth(360);
    }
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override {
        if (!done) event->ignore();
    }

public:
    bool done = false;
};

}  // namespace

void runWhileBusy(const std::string& text, const std::function<void()>& work) {
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    BusyWindow window(toQ(text));
    QEventLoop loop;
    window.show();
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued for the loop, which handles it even when it starts only afterwards.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // User input is excluded, so clicks and keys reach no window, while repaints and the queued
    // quit still run.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The join comes before the rethrow: failure is written by the worker and read only after it
    // has finished.
    worker.join();
    // From here on a close event is let through.
    window.done = true;
    window.hide();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tovrin::ui
