#include "ui/timer.h"

#include <QTimer>
#include <QWidget>

#include "ui/form.h"

namespace tovrin::ui {

Timer::Timer(Form& owner, int intervalMs, bool enabled) : timer_(new QTimer(owner.widget())) {
    timer_->setInterval(intervalMs);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
        if (onTimer) onTimer();
    });
    if (enabled) timer_->start();
}

Timer::~Timer() {
    delete timer_;
}

int Timer::Interval() const {
    return timer_->interval();
}
void Timer::setInterval(int ms) {
    timer_->setInterval(ms);
}
bool Timer::Enabled() const {
    return timer_->isActive();
}

void Timer::setEnabled(bool enabled) {
    if (enabled)
        timer_->start();
    else
        timer_->stop();
}

}  // namespace tovrin::ui
