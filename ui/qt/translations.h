#pragma once

#include <string>

namespace tovrin::ui {

// Qt's own dialogs (file open, folder picker, message box buttons) speak French like the
// rest of the program, whatever the desktop's language. Looks first in "translations"
// beside the program (a portable folder may carry its own), then in Qt's installed ones.
// Returns false when no French catalogue was found: the dialogs then stay in English.
bool installFrenchQtTranslations(const std::string& applicationFolder);

}  // namespace tovrin::ui
