#pragma once

// An empty window standing in for one that another part of the program provides, so a
// test can see that it was shown. Unloading it shows the main window again, as the
// wizard and the video configuration do.

#include <memory>

#include "ui/form.h"
#include "ui/form_manager.h"

namespace tovrin::testing {

class StandInForm final : public ui::Form {
public:
    StandInForm(ui::FormManager& forms, ui::FormId id) : Form(forms, id) {
        setClientSize(1500, 1500);
    }

protected:
    void Form_Unload() override { forms().Show(ui::FormId::Form1); }
};

inline void registerStandIn(ui::FormManager& forms, ui::FormId id) {
    forms.Register(id, [id](ui::FormManager& m) { return std::make_unique<StandInForm>(m, id); });
}

}  // namespace tovrin::testing
