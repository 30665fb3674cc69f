/*
 * A window with kRows fixed rows, each a label plus a drop-down list and a check box in the same
 * place, all built hidden. edit takes ownership of a sheet, shows one row for each of its first
 * kRows fields, sizes the window to the rows used and chains the tab order. OK reads the fields
 * again, collects one value string per shown row and hands them to the sheet's store. Fields
 * beyond kRows are neither shown nor stored.
 */
#include "video_config/settings_window.h"

#include <string>
#include <utility>
#include <vector>

#include "emulator/settings_sheet.h"

namespace tovrin {

namespace {

constexpr const char* kOK = "OK";
constexpr const char* kCancel = "Annuler";

constexpr int kLeft = 240;
constexpr int kLabelWidth = 2400;
constexpr int kControlLeft = 2760;
constexpr int kControlWidth = 4200;
constexpr int kTop = 240;
constexpr int kRowHeight = 480;
constexpr int kButtonWidth = 1095;
constexpr int kButtonHeight = 375;
constexpr int kClientWidth = kControlLeft + kControlWidth + 240;

template <class T, std::size_t N, class... Args>
std::array<T, N> controls(ui::Form& owner, Args&&... args) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<T, N>{((void)I, T(owner, args...))...};
    }
    (std::make_index_sequence<N>());
}

}  // namespace

SettingsWindow::SettingsWindow(ui::Services& services)
    : Form(services.forms, ui::FormId::SettingsWindow),
      Labels(controls<ui::Label, kRows>(*this)),
      Choices(controls<ui::ComboBox, kRows>(*this)),
      Checks(controls<ui::CheckBox, kRows>(*this)),
      CommandOK(*this, kOK),
      CommandCancel(*this, kCancel),
      services_(services) {
    for (int row = 0; row < kRows; ++row) {
        // Row 2, for example, has top = 240 + 2 * 480 = 1200; its label sits 30 lower, at 1230.
        const int top = kTop + row * kRowHeight;
        Labels[row].Move(kLeft, top + 30, kLabelWidth, 255);
        Choices[row].Move(kControlLeft, top, kControlWidth, 315);
        // The check box overlaps the drop-down list; edit makes at most one of them visible in a
        // row.
        Checks[row].Move(kControlLeft, top, kControlWidth, 315);
        Labels[row].setVisible(false);
        Choices[row].setVisible(false);
        Checks[row].setVisible(false);
    }
    CommandOK.onClick = [this] { CommandOK_Click(); };
    CommandCancel.onClick = [this] { Unload(); };
}

void SettingsWindow::edit(std::unique_ptr<emulator::SettingsSheet> sheet) {
    sheet_ = std::move(sheet);
    setCaption(sheet_->title());
    const std::vector<emulator::SheetField> fields = sheet_->fields();
    // A sheet with 10 fields gets 8 rows; the other 2 fields are not shown.
    const int rows = std::min<int>(static_cast<int>(fields.size()), kRows);
    std::vector<ui::Control*> order;
    for (int row = 0; row < kRows; ++row) {
        const bool used = row < rows;
        const bool check = used && fields[row].kind == emulator::SheetField::Kind::Check;
        Labels[row].setVisible(used);
        Choices[row].setVisible(used && !check);
        Checks[row].setVisible(check);
        if (!used) continue;
        const emulator::SheetField& field = fields[row];
        Labels[row].setCaption(field.label);
        if (check) {
            Checks[row].setAccessibleName(field.label);
            // Only "1" ticks the box; OK writes back "1" or "0".
            Checks[row].setValue(field.value == "1");
            order.push_back(&Checks[row]);
            continue;
        }
        Choices[row].setAccessibleName(field.label);
        Choices[row].Clear();
        for (std::size_t i = 0; i < field.options.size(); ++i) {
            Choices[row].AddItem(field.options[i].label);
            // If several options match, the last one is selected. With no match, this loop selects
            // nothing, and OK keeps field.value whenever the list's index is outside the options.
            if (field.options[i].value == field.value)
                Choices[row].setListIndex(static_cast<int>(i));
        }
        order.push_back(&Choices[row]);
    }
    // With 3 rows this is 240 + 1440 + 120 = 1800, and the client height becomes 1800 + 375 + 240
    // = 2415.
    const int buttonsTop = kTop + rows * kRowHeight + 120;
    // kClientWidth is 7200, so OK starts at 4650 and Cancel at 5865, leaving 120 between them.
    CommandOK.Move(kClientWidth - 2 * kButtonWidth - 360, buttonsTop, kButtonWidth, kButtonHeight);
    CommandCancel.Move(kClientWidth - kButtonWidth - 240, buttonsTop, kButtonWidth, kButtonHeight);
    setClientSize(kClientWidth, buttonsTop + kButtonHeight + 240);
    order.push_back(&CommandOK);
    order.push_back(&CommandCancel);
    // setTabOrder takes a list written out; the rows vary, so the order is given pairwise.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) setTabOrder({order[i], order[i + 1]});
}

void SettingsWindow::CommandOK_Click() {
    // Without a sheet there is nothing to store, so OK only closes the window.
    if (!sheet_) return Unload();
    // Row i of the controls matches field i only while fields() returns the same list it gave to
    // edit.
    const std::vector<emulator::SheetField> fields = sheet_->fields();
    std::vector<std::string> values;
    for (std::size_t row = 0; row < fields.size() && row < static_cast<std::size_t>(kRows); ++row) {
        const emulator::SheetField& field = fields[row];
        if (field.kind == emulator::SheetField::Kind::Check) {
            values.push_back(Checks[row].Value() ? "1" : "0");
            continue;
        }
        const int index = Choices[row].ListIndex();
        values.push_back(index >= 0 && index < static_cast<int>(field.options.size())
                             ? field.options[static_cast<std::size_t>(index)].value
                             : field.value);
    }
    // On a problem the window stays open with the user's choices, so they can change them and
    // press OK again.
    if (const auto problem = sheet_->store(values)) {
        services_.dialogs.MsgBox(*problem, ui::MsgIcon::Critical, ui::kApplicationTitle);
        return;
    }
    Unload();
}

}  // namespace tovrin
