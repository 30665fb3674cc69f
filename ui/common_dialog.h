#pragma once

#include <string>

#include "ui/standard_dialogs.h"

namespace tovrin::ui {

// A form's file-open dialog: it keeps the last file chosen in it while the form is
// loaded, and a cancel leaves that name as it was.
class CommonDialog {
public:
    CommonDialog(StandardDialogs& dialogs, std::string filter)
        : dialogs_(dialogs), filter_(std::move(filter)) {}

    // True when a file was chosen, false on a cancel.
    bool ShowOpen() {
        auto chosen = dialogs_.ShowOpen(filter_, fileName_);
        if (chosen) fileName_ = *chosen;
        return chosen.has_value();
    }
    const std::string& FileName() const { return fileName_; }
    const std::string& Filter() const { return filter_; }

private:
    StandardDialogs& dialogs_;
    std::string filter_;
    std::string fileName_;
};

}  // namespace tovrin::ui
