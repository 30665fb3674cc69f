#pragma once

#include <functional>

class QTimer;

namespace tovrin::ui {

class Form;

class Timer {
public:
    Timer(Form& owner, int intervalMs, bool enabled);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int Interval() const;
    void setInterval(int ms);
    bool Enabled() const;
    // Enabling a running timer restarts its period.
    void setEnabled(bool enabled);

    std::function<void()> onTimer;

    QTimer* qtTimer() const { return timer_; }

private:
    QTimer* timer_;
};

}  // namespace tovrin::ui
