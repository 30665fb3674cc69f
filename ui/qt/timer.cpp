/*
 * Wraps a QTimer parented to the form's window and raises onTimer at each timeout while it runs;
 * Enabled reports whether the timer is running, not a stored flag.
 */
#include "ui/timer.h"

#include <QTimer>
#include <QWidget>

#include "ui/form.h"
#include "ui/qt/native.h"

namespace tovrin::ui {

Timer::Timer(Form& owner, int intervalMs, bool enabled)
    : impl_(std::make_unique<Impl>(Impl{new QTimer(owner.widget())})) {
    QTimer* timer = nativeTimer();
    timer->setInterval(intervalMs);
    // The timer is the connection's context, so deleting it in the destructor cuts off the handler
    // before this object is gone.
    QObject::connect(timer, &QTimer::timeout, timer, [this] {
        if (onTimer) onTimer();
    });
    if (enabled) timer->start();
}

Timer::~Timer() {
    delete nativeTimer();
}

int Timer::Interval() const {
    return nativeTimer()->interval();
}
void Timer::setInterval(int ms) {
    nativeTimer()->setInterval(ms);
}
bool Timer::Enabled() const {
    return nativeTimer()->isActive();
}

void Timer::setEnabled(bool enabled) {
    // Starting a timer that is already running restarts its interval from now.
    if (enabled)
        nativeTimer()->start();
    else
        nativeTimer()->stop();
}

}  // namespace tovrin::ui
