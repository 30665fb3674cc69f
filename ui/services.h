#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/file_search.h"
#include "ui/form_manager.h"
#include "ui/standard_dialogs.h"

namespace tovrin::platform {
class ProcessStarter;
class ProcessKiller;
class Registry;
class PluginLoader;
class ProcessRunner;
}  // namespace tovrin::platform

namespace tovrin::ui {

// Everything a window needs from outside itself, built once by the program (or by a
// test, with fakes or real services on temporary folders).
struct Services {
    StandardDialogs& dialogs;
    FormManager& forms;
    platform::ProcessStarter& starter;
    platform::ProcessKiller& killer;
    platform::Registry& registry;
    // The program's own folder, without a trailing '/', and its file's base name: the
    // catalogue and the video profiles live beside the program.
    std::string appFolder;
    std::string programBaseName;
    // The GPU plugins' libraries, and the outside tools whose outcome a window waits for.
    platform::PluginLoader& plugins;
    platform::ProcessRunner& runner;
    // A new search control for each detection window; when unset, the real one.
    std::function<std::unique_ptr<FileSearch>()> makeFileSearch = {};
};

}  // namespace tovrin::ui
