#pragma once

// Every form of the program on the Win32 layer, over the same test services as the Qt
// build's form tests, with the pop-up menus the forms open recorded instead of shown.

#include <string>
#include <vector>

#include "tests/support/form1_harness.h"
#include "ui/win32/native.h"

namespace tovrin::testing {

struct Win32Harness : Form1Harness {
    explicit Win32Harness(const std::string& folderName = {}) : Form1Harness(folderName) {
        // The interface thread's window, before any test hands it a task from elsewhere.
        ui::win32::uiWindow();
        // A real pop-up menu would wait for the user; the test chooses from it instead.
        ui::win32::popupMenuHook = [this](ui::Form&, ui::Menu& menu) { popups.push_back(&menu); };
    }
    ~Win32Harness() { ui::win32::popupMenuHook = nullptr; }

    std::vector<ui::Menu*> popups;
};

}  // namespace tovrin::testing
