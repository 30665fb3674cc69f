#pragma once

#include <string>

#include "app/forms.h"
#include "main_window/form1.h"
#include "main_window/frm_about.h"
#include "setup_wizard/dialog.h"
#include "setup_wizard/form2.h"
#include "setup_wizard/form3.h"
#include "tests/support/temp_files.h"
#include "tests/support/test_services.h"

namespace tovrin::testing {

using test::readFile;
using test::writeFile;

// Every window of the program over test services.
struct Form1Harness : TestServices {
    Form1Harness() { registerForms(forms, services); }
    Form1& start() {
        forms.Show(ui::FormId::Form1);
        return *forms.Get<Form1>(ui::FormId::Form1);
    }
};

}  // namespace tovrin::testing
