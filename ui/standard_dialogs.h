#pragma once

#include <optional>
#include <string>

namespace tovrin::ui {

// The program's name, which the windows pass as the title of the message boxes that
// have none of their own: MsgBox has no default title, each call names one.
inline constexpr const char* kApplicationTitle = "Tovrinel";

enum class MsgIcon { None, Critical, Exclamation, Information };

// The modal dialogs the windows use: message boxes, the file-open dialog and the folder
// picker, each toolkit's standard ones (Qt's, or on Windows MessageBoxW and the system's
// common dialogs). Tests answer them from a script (tests/support/scripted_dialogs.h).
// Not to be confused with the form `Dialog`, the help window of the setup wizard.
class StandardDialogs {
public:
    virtual ~StandardDialogs() = default;
    // A message box with one OK button.
    virtual void MsgBox(const std::string& text, MsgIcon icon, const std::string& title) = 0;
    // A file-open dialog. The filter is "label|*.a;*.b"; `current` is the file the dialog
    // held before. Returns the chosen path, or nothing when the user cancels.
    virtual std::optional<std::string> ShowOpen(const std::string& filter,
                                                const std::string& current) = 0;
    // A folder picker. Returns the chosen folder's full path, or nothing on cancel.
    virtual std::optional<std::string> BrowseForFolder(const std::string& title) = 0;
};

}  // namespace tovrin::ui
