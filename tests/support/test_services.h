#pragma once

// Services for the form tests of both builds, without a toolkit: scripted dialogs, a
// temporary application folder, and platform services that record what the forms ask
// of them.

#include <filesystem>
#include <string>

#include "platform/files/utf8_path.h"
#include "tests/support/recording_services.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_files.h"
#include "ui/form_manager.h"
#include "ui/services.h"

namespace tovrin::testing {

struct TestServices {
    // The application folder is a fresh temporary folder, or a folder of that name in it.
    explicit TestServices(const std::string& folderName = {})
        : folder(folderName.empty() ? scratch.path()
                                    : scratch.path() / platform::pathFromUtf8(folderName)),
          killer(log),
          starter(log),
          registry(log),
          plugins(log),
          runner(log),
          services{dialogs,  forms,   starter, killer, registry, platform::utf8Of(folder),
                   "Tovrin", plugins, runner} {
        std::filesystem::create_directories(folder);
        forms.onEnd = [this] { ended = true; };
    }

    // As the program's own folder comes: with the system's separators.
    std::string appFolder() const { return services.appFolder; }
    std::string catalogue() const { return appFolder() + "/Tovrin.ini"; }
    std::string file(const std::string& name) const { return appFolder() + "/" + name; }

    TempFolder scratch;
    std::filesystem::path folder;
    Log log;
    ScriptedDialogs dialogs;
    RecordingKiller killer;
    RecordingStarter starter;
    RecordingRegistry registry;
    RecordingPluginLoader plugins;
    RecordingRunner runner;
    ui::Services services;
    // Declared last so its windows go first.
    ui::FormManager forms;
    bool ended = false;
};

}  // namespace tovrin::testing
