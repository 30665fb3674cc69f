// The runner on Windows: its bound on a program's time, and where a bare name is looked for.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/files/app_location.h"
#include "platform/files/utf8_path.h"
#include "platform/processes/process_runner.h"
#include "tests/support/child_processes_win32.h"
#include "tests/support/temp_files.h"

namespace tovrin::platform {
namespace {

using testing::copyOfChild;

TEST(ProcessRunner, EndsAProgramOnceItsTimeIsOver) {
    WindowsProcessRunner runner(currentApplication().folder);
    const RunResult run =
        runner.run(testing::childProgram(), {"stay"}, std::chrono::milliseconds(200));
    EXPECT_EQ(run.outcome, RunResult::Outcome::TimedOut);
    EXPECT_NE(run.error.find("n'a pas terminé à temps"), std::string::npos) << run.error;
}

// A bare name comes from the application folder only, never from PATH or the current
// folder.
TEST(ProcessRunner, BareNameFromTheApplicationFolderOnly) {
    const testing::TempFolder app;
    WindowsProcessRunner runner(utf8Of(app.path()));
    EXPECT_EQ(runner.run("cmd", {"/c", "exit 0"}, std::chrono::seconds(30)).outcome,
              RunResult::Outcome::NotFound);
    copyOfChild(app, "outil.exe");
    const RunResult run = runner.run("outil", {"echo", "x"}, std::chrono::seconds(60));
    EXPECT_EQ(run.outcome, RunResult::Outcome::Finished) << run.error;
    EXPECT_EQ(run.exitCode, 7);
}

}  // namespace
}  // namespace tovrin::platform
