#pragma once

#include <functional>
#include <memory>

namespace tovrin::ui {

class Form;
struct Native;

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

    // The toolkit's timer; like Control::widget, for the implementation and for tests.
    template <class N = Native>
    auto nativeTimer() const {
        return N::timer(*this);
    }

private:
    struct Impl;
    friend struct Native;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tovrin::ui
