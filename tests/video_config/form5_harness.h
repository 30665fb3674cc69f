#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

#include "tests/support/form1_harness.h"
#include "video_config/form5.h"

namespace tovrin::testing {

// The video configuration over test services, beside either the real main window or
// a stand-in that only counts how often it was shown.
struct Form5Harness : Form1Harness {
    explicit Form5Harness(bool realMainWindow = false) {
        forms.Register(ui::FormId::Form5,
                       [this](ui::FormManager&) { return std::make_unique<Form5>(services); });
        if (!realMainWindow)
            forms.Register(ui::FormId::Form1, [](ui::FormManager& f) {
                return std::make_unique<MainWindowStandIn>(f);
            });
    }
    Form5& open() {
        forms.Show(ui::FormId::Form5);
        return *forms.Get<Form5>(ui::FormId::Form5);
    }
    bool mainWindowShown() const {
        const ui::Form* main = forms.Find(ui::FormId::Form1);
        return main && main->Visible();
    }

    struct MainWindowStandIn final : ui::Form {
        explicit MainWindowStandIn(ui::FormManager& f) : Form(f, ui::FormId::Form1) {}
    };
};

// Runs `act` on the next modal window that opens other than `besides`: the plugin's
// dialog, or a message box over it. Polls, because the window opens inside a call that
// only returns once it is closed.
inline void onNextModal(std::function<void(QWidget*)> act, QWidget* besides = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act), besides] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == besides || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

}  // namespace tovrin::testing
