/*
 * Each Timer is a Win32 timer on the shared UI window, told apart by an id from a counter that
 * only grows. A static map from id to Timer lets timerFired turn a fired id back into its Timer's
 * onTimer. A Timer is in the map from construction until destruction, and an id with no entry is
 * ignored.
 */
#include "ui/timer.h"

#include <map>

#include "ui/win32/native.h"

namespace tovrin::ui {

namespace {
std::map<UINT_PTR, Timer*>& running() {
    static std::map<UINT_PTR, Timer*> timers;
    return timers;
}
}  // namespace

namespace win32 {
void timerFired(UINT_PTR id) {
    auto found = running().find(id);
    if (found != running().end() && found->second->onTimer) found->second->onTimer();
}
}  // namespace win32

Timer::Timer(Form&, int intervalMs, bool enabled) : impl_(std::make_unique<Impl>()) {
    static UINT_PTR nextId = 1;
    impl_->id = nextId++;
    impl_->interval = intervalMs;
    running()[impl_->id] = this;
    setEnabled(enabled);
}

Timer::~Timer() {
    KillTimer(win32::uiWindow(), impl_->id);
    running().erase(impl_->id);
}

int Timer::Interval() const {
    return impl_->interval;
}

void Timer::setInterval(int ms) {
    impl_->interval = ms;
    // A running timer is restarted through setEnabled so the new period applies at once; a stopped
    // one only keeps the value for its next start.
    if (impl_->enabled) setEnabled(true);
}

bool Timer::Enabled() const {
    return impl_->enabled;
}

void Timer::setEnabled(bool enabled) {
    impl_->enabled = enabled;
    // Setting a running timer again starts its period anew.
    if (enabled)
        SetTimer(win32::uiWindow(), impl_->id, UINT(impl_->interval > 0 ? impl_->interval : 1),
                 nullptr);
    else
        KillTimer(win32::uiWindow(), impl_->id);
}

}  // namespace tovrin::ui
