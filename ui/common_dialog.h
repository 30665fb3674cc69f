#pragma once

#include <string>

#include "ui/dialogs.h"

namespace tovrin::ui {

// A form's file-open dialog: it keeps the last file chosen in it while the form is
// loaded, and a cancel leaves that name as it was.
class CommonDialog {
public:
    CommonDialog(Dialogs& dialogs, std::string filter)
        : dialogs_(dialogs), filter_(std::move(filter)) {}

    void ShowOpen() {
        if (auto chosen = dialogs_.ShowOpen(filter_, fileName_)) fileName_ = *chosen;
    }
    const std::string& FileName() const { return fileName_; }
    const std::string& Filter() const { return filter_; }

private:
    Dialogs& dialogs_;
    std::string filter_;
    std::string fileName_;
};

}  // namespace tovrin::ui
