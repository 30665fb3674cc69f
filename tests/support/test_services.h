#pragma once

// Services for window tests: scripted dialogs, a temporary application folder, and
// platform services that record what the windows ask of them.

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "tests/support/recording_services.h"
#include "ui/form_manager.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/services.h"

namespace tovrin::testing {

struct TestServices {
    TestServices()
        : killer(log),
          starter(log),
          registry(log),
          plugins(log),
          runner(log),
          services{dialogs,  forms,   starter, killer, registry, dir.path().toStdString(),
                   "Tovrin", plugins, runner} {
        forms.onEnd = [this] { ended = true; };
    }

    std::string appFolder() const { return services.appFolder; }
    std::string catalogue() const { return appFolder() + "/Tovrin.ini"; }

    QTemporaryDir dir;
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
