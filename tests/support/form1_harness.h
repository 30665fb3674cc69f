#pragma once

#include <fstream>
#include <iterator>
#include <string>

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

// The main window, the help dialog, the setup wizard and the About box over test services.
struct Form1Harness : TestServices {
    Form1Harness() {
        forms.Register(ui::FormId::Form1,
                       [this](ui::FormManager&) { return std::make_unique<Form1>(services); });
        forms.Register(ui::FormId::Dialog,
                       [this](ui::FormManager&) { return std::make_unique<Dialog>(services); });
        forms.Register(ui::FormId::Form2,
                       [this](ui::FormManager&) { return std::make_unique<Form2>(services); });
        forms.Register(ui::FormId::Form3,
                       [this](ui::FormManager&) { return std::make_unique<Form3>(services); });
        forms.Register(ui::FormId::frmAbout,
                       [this](ui::FormManager&) { return std::make_unique<frmAbout>(services); });
    }
    Form1& start() {
        forms.Show(ui::FormId::Form1);
        return *forms.Get<Form1>(ui::FormId::Form1);
    }
};

}  // namespace tovrin::testing
