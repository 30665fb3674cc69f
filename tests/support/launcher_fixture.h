#pragma once

// The launcher's tests on both systems: the launcher the windows would get, over recording
// services in a scratch application folder, its busy note written in the log as "busy
// TEXT" and "idle" around the work it covers.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "catalogue/catalogue_layout.h"
#include "emulator/launcher.h"
#include "platform/files/utf8_path.h"
#include "tests/support/recording_services.h"
#include "tests/support/temp_files.h"

namespace tovrin::testing {

class LauncherFixture : public ::testing::Test {
protected:
    emulator::LaunchContext context() {
        return {starter,
                runner,
                registry,
                plugins,
                app,
                catalogue,
                [this](const std::string& text, const std::function<void()>& work) {
                    log.push_back("busy " + text);
                    work();
                    log.push_back("idle");
                }};
    }

    // As the windows make it, for the emulator the catalogue names now.
    std::unique_ptr<emulator::Launcher> launcher() { return emulator::makeLauncher(context()); }

    TempFolder dir;
    const std::string app = platform::utf8Of(dir.path());
    const std::string catalogue = app + layout::kFolderSeparator + "Tovrin.ini";
    Log log;
    RecordingStarter starter{log};
    RecordingRunner runner{log};
    RecordingRegistry registry{log};
    RecordingPluginLoader plugins{log};
};

}  // namespace tovrin::testing
