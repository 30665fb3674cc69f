#include "platform/processes/process_killer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/processes/process_table_posix.h"
#include "tests/support/child_processes.h"

extern char** environ;

namespace tovrin::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Emulator stand-ins are copies of sleep under emulator-like names. The names
// carry our process number: the main window's tests end "epsxe.exe" at
// start-up and may run beside us, and neither may end the other's processes.
// They are longer than the 15 characters /proc/<pid>/comm keeps.
class ProcessKillerTest : public ::testing::Test {
protected:
    ~ProcessKillerTest() override {
        for (const pid_t pid : children_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    fs::path copyOfSleep(const std::string& name) {
        const fs::path copy = dir_ / name;
        fs::copy_file("/bin/sleep", copy);
        testing::makeExecutable(copy);
        return copy;
    }

    pid_t launch(const fs::path& program, std::string argv0 = {}, bool ignoreTerm = false) {
        std::string first = argv0.empty() ? program.string() : std::move(argv0);
        std::string duration = "30";
        char* argv[] = {first.data(), duration.data(), nullptr};
        // An ignored signal stays ignored across exec: this makes a process
        // that shrugs SIGTERM off.
        struct sigaction previous {};
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        if (ignoreTerm) {
            ::sigaction(SIGTERM, &ignore, &previous);
        }
        // A test run in the background inherits an ignored SIGINT; the emulators it stands
        // for take it.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t interrupt;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        posix_spawnattr_setsigdefault(&attributes, &interrupt);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        pid_t pid = -1;
        const int failure = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
        if (ignoreTerm) {
            ::sigaction(SIGTERM, &previous, nullptr);
        }
        if (failure != 0) {
            throw std::runtime_error("posix_spawn failed");
        }
        children_.push_back(pid);
        return pid;
    }

    // The signal that ended the child, or 0 if it still runs. The killer
    // waits until its targets are gone, so they must already be zombies.
    int endingSignal(pid_t pid) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid) {
            return 0;
        }
        std::erase(children_, pid);
        return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    }

    const std::string base_ = "epsxe-emulator-" + std::to_string(::getpid()) + ".exe";
    TempFolder dir_;
    std::vector<pid_t> children_;
};

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

TEST_F(ProcessKillerTest, EndsEveryProcessOfTheNameWhateverItsCaseAndNoOther) {
    const auto emulator = copyOfSleep(base_);
    const pid_t first = launch(emulator);
    const pid_t second = launch(emulator);
    const pid_t shouting = launch(copyOfSleep(upper(base_)));
    // Under Wine the executable is Wine's loader; the Windows name only
    // shows in argv[0], with backslashes.
    const pid_t underWine =
        launch(copyOfSleep("wine-preloader-" + base_), "C:\\Jeux\\ePSXe\\" + base_);
    const pid_t lookalike = launch(copyOfSleep("not" + base_));
    const pid_t prefix = launch(copyOfSleep(base_ + ".bak"));

    // A generous grace: a loaded machine must not turn the polite end into
    // a forced one. The call returns as soon as all are gone anyway.
    PosixProcessKiller(std::chrono::seconds(10)).KillProcess(base_);

    EXPECT_EQ(endingSignal(first), SIGTERM);
    EXPECT_EQ(endingSignal(second), SIGTERM);
    EXPECT_EQ(endingSignal(shouting), SIGTERM);
    EXPECT_EQ(endingSignal(underWine), SIGTERM);
    EXPECT_EQ(endingSignal(lookalike), 0);
    EXPECT_EQ(endingSignal(prefix), 0);
}

TEST_F(ProcessKillerTest, ProcessIgnoringTheRequestIsKilledAfterTheGrace) {
    const auto emulator = copyOfSleep(base_);
    const pid_t stubborn = launch(emulator, {}, true);
    const pid_t polite = launch(emulator);

    PosixProcessKiller(std::chrono::milliseconds(100)).KillProcess(base_);

    EXPECT_EQ(endingSignal(stubborn), SIGKILL);
    EXPECT_NE(endingSignal(polite), 0);  // SIGTERM, or SIGKILL if it was slow
}

// pcsxr lets SIGTERM pass and stops on SIGINT: it is interrupted, not killed.
TEST_F(ProcessKillerTest, InterruptEndsAProcessThatLetsTheRequestPass) {
    const pid_t ignoringTerm = launch(copyOfSleep(base_), {}, true);

    PosixProcessKiller(std::chrono::seconds(10)).InterruptProcess(base_);

    EXPECT_EQ(endingSignal(ignoringTerm), SIGINT);
}

TEST_F(ProcessKillerTest, NothingRunningUnderTheNameIsNoError) {
    const pid_t other = launch(copyOfSleep("other-" + base_));
    EXPECT_NO_THROW(PosixProcessKiller().KillProcess(base_));
    EXPECT_NO_THROW(PosixProcessKiller().KillProcess(""));
    EXPECT_EQ(endingSignal(other), 0);
}

// A process that ends while its files are read fails the read; a folder in place of the
// file fails it the same way, every time. The table lists the others and passes over the
// files it cannot read.
TEST(ProcessTable, PassesOverWhatFailsToRead) {
    TempFolder dir;
    const std::string stat = ") S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 4242 0 0";
    for (const char* pid : {"101", "102", "103"}) {
        fs::create_directory(dir / pid);
        testing::writeFile(dir / pid / "stat", std::string("(sleep") + stat);
        testing::writeFile(dir / pid / "status", "Name:\tsleep\nUid:\t4321\t4321\n");
        testing::writeFile(dir / pid / "cmdline", std::string("/bin/sleep\0009", 12));
    }
    fs::remove(dir / "102" / "stat");
    fs::create_directory(dir / "102" / "stat");
    fs::remove(dir / "103" / "cmdline");
    fs::create_directory(dir / "103" / "cmdline");
    std::vector<proc::ProcessInfo> listed;
    ASSERT_NO_THROW(listed = proc::listProcesses(dir.path()));
    std::sort(listed.begin(), listed.end(),
              [](const auto& a, const auto& b) { return a.id.pid < b.id.pid; });
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].id.pid, 101);
    EXPECT_EQ(listed[0].argv0Name, "sleep");
    EXPECT_EQ(listed[1].id.pid, 103);
    EXPECT_EQ(listed[1].realUid, 4321u);
    EXPECT_EQ(listed[1].argv0Name, "");
    EXPECT_FALSE(proc::isRunning(dir.path(), {102, 4242}));
}

// Asked for some names only, the table reads no more of the other processes than their
// names: one whose other files are unreadable is passed over without a look at them.
TEST(ProcessTable, ReadsOnlyTheNamedProcessesWhole) {
    TempFolder dir;
    const std::string stat = ") S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 4242 0 0";
    for (const char* pid : {"201", "202"}) {
        fs::create_directory(dir / pid);
        testing::writeFile(dir / pid / "stat", std::string("(x") + stat);
        testing::writeFile(dir / pid / "status", "Name:\tx\nUid:\t4321\t4321\n");
    }
    testing::writeFile(dir / "201" / "cmdline", std::string("C:\\Jeux\\EPSXE.EXE\0", 18));
    testing::writeFile(dir / "202" / "cmdline", std::string("/bin/sleep\0009", 12));
    fs::remove(dir / "202" / "stat");
    fs::create_directory(dir / "202" / "stat");
    std::vector<std::string> asked;
    const auto listed = proc::listProcesses(dir.path(), [&](const proc::ProcessInfo& p) {
        asked.push_back(p.argv0Name);
        return p.argv0Name == "EPSXE.EXE";
    });
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"EPSXE.EXE", "sleep"}));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id.pid, 201);
    EXPECT_EQ(listed[0].id.startTime, 4242u);
    EXPECT_EQ(listed[0].realUid, 4321u);
}

TEST(ProcessKiller, UnreadableProcessTableIsReported) {
    TempFolder dir;
    PosixProcessKiller killer(std::chrono::milliseconds(100), dir / "no-proc-here");
    EXPECT_THROW(killer.KillProcess("epsxe.exe"), std::runtime_error);
}

}  // namespace
}  // namespace tovrin::platform
