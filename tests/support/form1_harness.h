#pragma once

#include <fstream>
#include <string>

#include "main_window/form1.h"
#include "main_window/frm_about.h"
#include "setup_wizard/dialog.h"
#include "tests/support/test_services.h"

namespace tovrin::testing {

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The main window and the help dialog over test services.
struct Form1Harness : TestServices {
    Form1Harness() {
        forms.Register(ui::FormId::Form1,
                       [this](ui::FormManager&) { return std::make_unique<Form1>(services); });
        forms.Register(ui::FormId::Dialog,
                       [this](ui::FormManager&) { return std::make_unique<Dialog>(services); });
        forms.Register(ui::FormId::frmAbout,
                       [this](ui::FormManager&) { return std::make_unique<frmAbout>(services); });
    }
    Form1& start() {
        forms.Show(ui::FormId::Form1);
        return *forms.Get<Form1>(ui::FormId::Form1);
    }
};

}  // namespace tovrin::testing
