#pragma once

#include <array>
#include <memory>

#include "emulator/settings_sheet.h"
#include "ui/check_box.h"
#include "ui/combo_box.h"
#include "ui/command_button.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/services.h"

namespace tovrin {

// The program's own window for an emulator's video settings, when the emulator has no
// settings dialog: one row per setting of the sheet it is given, a drop-down list or a box
// to tick, then "OK", which keeps them, and "Annuler". It knows nothing of the settings.
class SettingsWindow final : public ui::Form {
public:
    static constexpr int kRows = 8;

    explicit SettingsWindow(ui::Services& services);

    // Shows the sheet's settings, as they are now.
    void edit(std::unique_ptr<emulator::SettingsSheet> sheet);

    std::array<ui::Label, kRows> Labels;
    std::array<ui::ComboBox, kRows> Choices;
    std::array<ui::CheckBox, kRows> Checks;
    ui::CommandButton CommandOK;
    ui::CommandButton CommandCancel;

private:
    void CommandOK_Click();

    ui::Services& services_;
    std::unique_ptr<emulator::SettingsSheet> sheet_;
};

}  // namespace tovrin
