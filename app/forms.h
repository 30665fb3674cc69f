#pragma once

#include "ui/form_manager.h"
#include "ui/services.h"

namespace tovrin {

// Registers every form of the program with `forms`, each built over `services` when
// first loaded. The program and the form tests both start from this.
void registerForms(ui::FormManager& forms, ui::Services& services);

}  // namespace tovrin
