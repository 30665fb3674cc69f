/*
 * Every form of the program registered over test services, with start showing the main window
 * first so that a test can drive it.
 */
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

// Every form of the program over test services.
struct Form1Harness : TestServices {
    explicit Form1Harness(const std::string& folderName = {}) : TestServices(folderName) {
        registerForms(forms, services);
    }
    // Shows Form1 through the form manager, then returns the instance the manager holds under that
    // id.
    Form1& start() {
        forms.Show(ui::FormId::Form1);
        return *forms.Get<Form1>(ui::FormId::Form1);
    }
};

}  // namespace tovrin::testing
