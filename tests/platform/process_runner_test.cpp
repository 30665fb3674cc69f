// The waiting process runner on real scripts: exit codes, error output, arguments,
// where programs are looked for, and a program that never ends.

#include "platform/processes/process_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_processes.h"

namespace tovrin::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using Outcome = RunResult::Outcome;
using namespace std::chrono_literals;

// Each test gets its own "app" folder, which is the runner's application folder, and its own "bin"
// folder, which alone comes before the system folders on PATH. A script placed only in bin is
// therefore findable through PATH but not through the application folder.
class ProcessRunnerTest : public ::testing::Test {
protected:
    ProcessRunnerTest() {
        fs::create_directory(app_);
        fs::create_directory(onPath_);
        const char* path = std::getenv("PATH");
        // PATH being unset is kept apart from PATH being empty, so the destructor can put back
        // exactly what was there.
        savedPath_ = path ? std::optional<std::string>(path) : std::nullopt;
        ::setenv("PATH", (onPath_.string() + ":/usr/bin:/bin").c_str(), 1);
    }
    ~ProcessRunnerTest() override {
        if (savedPath_) {
            ::setenv("PATH", savedPath_->c_str(), 1);
        } else {
            ::unsetenv("PATH");
        }
    }

    // Without makeExecutable the runner reports NotExecutable rather than running the script, as
    // the last lookup test shows.
    void writeScript(const fs::path& file, const std::string& body) {
        testing::writeFile(file, "#!/bin/sh\n" + body);
        testing::makeExecutable(file);
    }

    // Members are built in declaration order: app_ and onPath_ are derived from dir_, and runner_
    // from app_, so dir_ must stay first and runner_ last.
    TempFolder dir_;
    fs::path app_ = dir_ / "app";
    fs::path onPath_ = dir_ / "bin";
    std::optional<std::string> savedPath_;
    PosixProcessRunner runner_{app_.string()};
};

TEST_F(ProcessRunnerTest, WaitsForTheProgramAndGivesItsExitCodeAndErrorOutput) {
    const fs::path args = dir_ / "args";
    // The script writes each argument on its own line into the args file. It prints a French
    // message to stderr, where '\'' closes the quote, adds an apostrophe and reopens it. It then
    // exits with 3.
    writeScript(app_ / "tool", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                   args.string() +
                                   "'\necho 'la clé n'\\''existe pas' >&2\nexit 3\n");

    // Spaces, double quotes and backslashes must reach the script unchanged, each as its own
    // argument.
    const RunResult result =
        runner_.run("tool", {"/e", "/tmp/Mon \"profil\".reg", "HKCU\\a b"}, 10s);

    EXPECT_EQ(result.outcome, Outcome::Finished);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.errorOutput, "la clé n'existe pas\n");
    // Finished means finished: what it wrote is there.
    EXPECT_EQ(testing::readFile(args), "/e\n/tmp/Mon \"profil\".reg\nHKCU\\a b\n");
    EXPECT_TRUE(testing::zombieChildren().empty());
}

// 2000 lines of 30 bytes each, counting the newline, make 60000 bytes. That is far more than a
// pipe holds, so the runner must keep reading while it waits, yet it keeps only 4096 bytes.
TEST_F(ProcessRunnerTest, ALongErrorOutputNeitherBlocksTheProgramNorGrowsWithoutEnd) {
    writeScript(app_ / "chatty",
                "i=0\nwhile [ $i -lt 2000 ]; do echo 'ligne de message assez longue' >&2; "
                "i=$((i+1)); done\n");
    const RunResult result = runner_.run("chatty", {}, 10s);
    EXPECT_EQ(result.outcome, Outcome::Finished);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errorOutput.size(), 4096u);
}

// "elsewhere" exists only in bin, which is on PATH, yet the run must fail as NotFound with the
// name in its error.
TEST_F(ProcessRunnerTest, ABareNameIsTakenFromTheApplicationFolderOnly) {
    writeScript(onPath_ / "elsewhere", "exit 0\n");
    const RunResult missing = runner_.run("elsewhere", {}, 10s);
    EXPECT_EQ(missing.outcome, Outcome::NotFound);
    EXPECT_NE(missing.error.find("elsewhere"), std::string::npos);

    // Written without an execute bit, so it is found in the application folder but cannot be run.
    testing::writeFile(app_ / "plain", "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(runner_.run("plain", {}, 10s).outcome, Outcome::NotExecutable);
}

TEST_F(ProcessRunnerTest, AProgramThatDoesNotEndInTimeIsEnded) {
    const fs::path started = dir_ / "started";
    // exec makes sleep replace the shell in the same process, so ending that process ends the
    // program itself.
    writeScript(app_ / "stuck", "touch '" + started.string() + "'\nexec sleep 60\n");
    const RunResult result = runner_.run("stuck", {}, 300ms);
    EXPECT_EQ(result.outcome, Outcome::TimedOut);
    EXPECT_FALSE(result.error.empty());
    // An empty zombie list means the runner both ended the program and collected it.
    EXPECT_TRUE(testing::zombieChildren().empty());
}

}  // namespace
}  // namespace tovrin::platform
