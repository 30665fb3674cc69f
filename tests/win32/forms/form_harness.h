#pragma once

// Every window of the program on the Win32 layer, over recording services, scripted
// dialogs and a catalogue in a temporary application folder.

#include <string>
#include <vector>

#include "app/forms.h"
#include "main_window/form1.h"
#include "platform/files/utf8_path.h"
#include "tests/support/recording_services.h"
#include "tests/support/temp_files.h"
#include "ui/form_manager.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/services.h"
#include "ui/win32/native.h"

namespace tovrin::testing {

using test::readFile;
using test::writeFile;

struct Win32Harness {
    explicit Win32Harness(const std::string& folderName = {})
        : folder(folderName.empty() ? scratch.path()
                                    : scratch.path() / platform::pathFromUtf8(folderName)),
          killer(log),
          starter(log),
          registry(log),
          plugins(log),
          runner(log),
          services{dialogs,     forms,    starter, killer, registry,
                   appFolder(), "Tovrin", plugins, runner} {
        std::filesystem::create_directories(folder);
        // The interface thread's window, before any test hands it a task from elsewhere.
        ui::win32::uiWindow();
        forms.onEnd = [this] { ended = true; };
        // A real pop-up menu would wait for the user; the test chooses from it instead.
        ui::win32::popupMenuHook = [this](ui::Form&, ui::Menu& menu) { popups.push_back(&menu); };
        registerForms(forms, services);
    }
    ~Win32Harness() { ui::win32::popupMenuHook = nullptr; }

    // With the system's backslashes, as the program's own folder comes on Windows.
    std::string appFolder() const { return platform::utf8Of(folder); }
    std::string catalogue() const { return appFolder() + "/Tovrin.ini"; }
    std::string file(const std::string& name) const { return appFolder() + "/" + name; }

    Form1& start() {
        forms.Show(ui::FormId::Form1);
        return *forms.Get<Form1>(ui::FormId::Form1);
    }

    test::TempFolder scratch;
    std::filesystem::path folder;
    Log log;
    ScriptedDialogs dialogs;
    RecordingKiller killer;
    RecordingStarter starter;
    RecordingRegistry registry;
    RecordingPluginLoader plugins;
    RecordingRunner runner;
    ui::Services services;
    std::vector<ui::Menu*> popups;
    // Declared last so its windows go first.
    ui::FormManager forms;
    bool ended = false;
};

}  // namespace tovrin::testing
