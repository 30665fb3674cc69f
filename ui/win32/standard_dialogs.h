#pragma once

#include "ui/standard_dialogs.h"

namespace tovrin::ui {

// The system's own message box, file-open dialog and folder picker.
class Win32StandardDialogs final : public StandardDialogs {
public:
    void MsgBox(const std::string& text, MsgIcon icon, const std::string& title) override;
    std::optional<std::string> ShowOpen(const std::string& filter,
                                        const std::string& current) override;
    std::optional<std::string> BrowseForFolder(const std::string& title) override;
};

// "label|*.a;*.b|label2|*.c" as the file-open dialog takes it: each label and its patterns
// ended by a null character, and one more at the end.
std::wstring win32FileFilter(const std::string& filter);

}  // namespace tovrin::ui
