#pragma once

#include <memory>

#include "tests/support/form1_harness.h"
#include "tests/support/next_modal.h"
#include "video_config/form5.h"

namespace tovrin::testing {

// The video configuration over test services, beside either the real main window or
// a stand-in that only counts how often it was shown.
struct Form5Harness : Form1Harness {
    explicit Form5Harness(bool realMainWindow = false) {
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

}  // namespace tovrin::testing
