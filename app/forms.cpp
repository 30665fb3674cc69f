/*
 * Maps each form identifier to a factory that builds the matching window class over the shared
 * services. The manager runs a factory only when that form is loaded.
 */
#include "app/forms.h"

#include <memory>

#include "add_game/form4.h"
#include "main_window/form1.h"
#include "main_window/frm_about.h"
#include "setup_wizard/dialog.h"
#include "setup_wizard/form2.h"
#include "setup_wizard/form3.h"
#include "video_config/form5.h"
#include "video_config/settings_window.h"

namespace tovrin {

namespace {

// The factory captures services by reference, so the Services object must outlive the manager and
// every form it builds. The FormManager argument passed to the factory is ignored.
template <typename Window>
void add(ui::FormManager& forms, ui::FormId id, ui::Services& services) {
    forms.Register(id,
                   [&services](ui::FormManager&) { return std::make_unique<Window>(services); });
}

}  // namespace

void registerForms(ui::FormManager& forms, ui::Services& services) {
    add<Form1>(forms, ui::FormId::Form1, services);
    add<Dialog>(forms, ui::FormId::Dialog, services);
    add<Form2>(forms, ui::FormId::Form2, services);
    add<Form3>(forms, ui::FormId::Form3, services);
    add<Form4>(forms, ui::FormId::Form4, services);
    add<Form5>(forms, ui::FormId::Form5, services);
    add<frmAbout>(forms, ui::FormId::frmAbout, services);
    add<SettingsWindow>(forms, ui::FormId::SettingsWindow, services);
}

}  // namespace tovrin
