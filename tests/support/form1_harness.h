#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "app/windows.h"
#include "main_window/form1.h"
#include "main_window/frm_about.h"
#include "setup_wizard/dialog.h"
#include "setup_wizard/form2.h"
#include "setup_wizard/form3.h"
#include "tests/support/test_services.h"

namespace tovrin::testing {

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every window of the program over test services.
struct Form1Harness : TestServices {
    Form1Harness() { registerWindows(forms, services); }
    Form1& start() {
        forms.Show(ui::FormId::Form1);
        return *forms.Get<Form1>(ui::FormId::Form1);
    }
};

}  // namespace tovrin::testing
