#pragma once

#include "ui/form_manager.h"
#include "ui/services.h"

namespace tovrin {

// Registers every window of the program with `forms`, each built over `services` when
// first loaded. The program and the window tests both start from this.
void registerWindows(ui::FormManager& forms, ui::Services& services);

}  // namespace tovrin
