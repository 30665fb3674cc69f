/*
 * Tests the POSIX starter, which launches a program and returns without waiting for it. Probes are
 * small shell scripts that report their label and arguments into a file, and reportOf waits until
 * that file appears. The tests cover the order in which a bare name is looked up, arguments passed
 * without a shell, failures reported in French before any start, and detachment: the program is no
 * child of ours, leads its own session, keeps our working folder and receives no extra
 * descriptors. startWatched is also tested: it reports a program that exits at once, along with
 * its output.
 */
#include "platform/processes/process_starter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/child_processes.h"

namespace tovrin::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Each probe is a small script that writes its arguments, one a line, to a
// file of the test's choosing, so the test sees exactly what arrived.
class ProcessStarterTest : public ::testing::Test {
protected:
    ProcessStarterTest() {
        fs::create_directory(app_);
        fs::create_directory(onPath_);
        const char* path = std::getenv("PATH");
        savedPath_ = path ? std::optional<std::string>(path) : std::nullopt;
        ::setenv("PATH", (onPath_.string() + ":" + savedPath_.value_or("/usr/bin:/bin")).c_str(),
                 1);
    }
    ~ProcessStarterTest() override {
        if (savedPath_) {
            ::setenv("PATH", savedPath_->c_str(), 1);
        } else {
            ::unsetenv("PATH");
        }
    }

    fs::path writeProbe(const fs::path& folder, const std::string& name, const std::string& label) {
        const fs::path script = folder / name;
        const fs::path output = dir_ / (label + ".out");
        // The report is first written to a .tmp file and then moved into place, so the output file
        // appears only once it is complete, and reportOf never reads half of it. The output file
        // is named after the label, so two probes sharing a script name report to different files.
        testing::writeFile(script,
                           "#!/bin/sh\n"
                           "{ echo " +
                               label + "; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" +
                               output.string() +
                               ".tmp'\n"
                               "mv '" +
                               output.string() + ".tmp' '" + output.string() + "'\n");
        testing::makeExecutable(script);
        return output;
    }

    // The probe's report: its label then its arguments, once it has run.
    std::string reportOf(const fs::path& output) {
        // A timeout is recorded as a failure naming the awaited file, but the file is still read
        // so that the caller gets a string.
        EXPECT_TRUE(testing::waitUntil([&] { return fs::exists(output); })) << output;
        return testing::readFile(output);
    }

    StartResult start(const std::string& program, const std::vector<std::string>& args = {}) {
        // A fresh starter is built for each call, always with app_ as its application folder.
        return PosixProcessStarter(app_.string()).start(program, args, WindowStyle::Minimized);
    }

    TempFolder dir_;
    fs::path app_ = dir_ / "app";
    fs::path onPath_ = dir_ / "bin";
    std::optional<std::string> savedPath_;
};

TEST_F(ProcessStarterTest, BareNameIsLookedForInTheApplicationFolderBeforePath) {
    const auto fromApp = writeProbe(app_, "tovrin-probe", "app");
    const auto fromPath = writeProbe(onPath_, "tovrin-probe", "path");

    const auto result = start("tovrin-probe");
    ASSERT_TRUE(result.started) << result.error;
    EXPECT_GT(result.pid, 0);
    // No arguments were given, so the report holds only the label.
    EXPECT_EQ(reportOf(fromApp), "app\n");

    // With the application folder's copy gone, the same bare name must now resolve through PATH to
    // bin.
    fs::remove(app_ / "tovrin-probe");
    ASSERT_TRUE(start("tovrin-probe").started);
    EXPECT_EQ(reportOf(fromPath), "path\n");
}

TEST_F(ProcessStarterTest, ArgumentsArriveIntactWithoutAnyShell) {
    const auto output = writeProbe(app_, "probe", "args");
    // Quotes, an empty string, a trailing backslash, $HOME, a glob, separators and non-ASCII text
    // would all be split or expanded if a shell were involved. The empty argument must still
    // arrive, which shows up as an empty line in the report.
    const std::vector<std::string> args{"/s",         "/jeux/config-jeux/jeux 3.reg",
                                        "say \"hi\"", "",
                                        "C:\\x\\",    "$HOME",
                                        "*",          "a;b|c&d",
                                        "'quoted'",   "é à"};

    // The name contains a slash, so no lookup takes place.
    ASSERT_TRUE(start((app_ / "probe").string(), args).started);

    // The expected report is the label followed by each argument on its own line.
    std::string expected = "args\n";
    for (const auto& a : args) {
        expected += a + "\n";
    }
    EXPECT_EQ(reportOf(output), expected);
}

struct FailureCase {
    const char* label;
    const char* program;  // relative to the test folder when it has a '/'
    const char* expectedText;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.label;
}

class ProcessStarterFailure : public ProcessStarterTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ProcessStarterFailure, IsReportedWithoutStarting) {
    // plain.txt lacks the execute bit. garbage has the bit but is neither a script nor a binary.
    // orphan-script names an interpreter that does not exist. In every case the failure must be
    // known before start returns.
    testing::writeFile(app_ / "plain.txt", "not a program\n");
    testing::writeFile(app_ / "garbage", "\x01\x02\x03 neither a script nor a binary");
    testing::makeExecutable(app_ / "garbage");
    testing::writeFile(app_ / "orphan-script", "#!/no/such/interpreter\n");
    testing::makeExecutable(app_ / "orphan-script");

    std::string program = GetParam().program;
    // For example, "app/plain.txt" becomes <dir_>/app/plain.txt, and "app/" becomes the
    // application folder itself. Bare names such as "plain.txt" are left alone, so they are looked
    // up in app_.
    if (program.find('/') != std::string::npos) {
        program = (dir_.path() / program).string();
    }
    const auto result = start(program);

    EXPECT_FALSE(result.started);
    // A failed start gives pid -1, and no zombie may remain from the attempt.
    EXPECT_EQ(result.pid, -1);
    EXPECT_NE(result.error.find(GetParam().expectedText), std::string::npos) << result.error;
    EXPECT_TRUE(testing::zombieChildren().empty());
}

// BareNameNoExecuteBit shows that a bare name found in the application folder without an execute
// bit is reported as not executable, not as missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessStarterFailure,
    ::testing::Values(
        FailureCase{"BareNameNowhere", "tovrin-no-such-program", "Programme introuvable"},
        FailureCase{"MissingPath", "app/missing", "Programme introuvable"},
        FailureCase{"EmptyName", "", "Programme introuvable"},
        FailureCase{"NoExecuteBit", "app/plain.txt", "Programme non exécutable"},
        FailureCase{"BareNameNoExecuteBit", "plain.txt", "Programme non exécutable"},
        FailureCase{"Folder", "app/", "Programme non exécutable"},
        FailureCase{"NotAProgram", "app/garbage", "Programme non exécutable"},
        FailureCase{"MissingInterpreter", "app/orphan-script", "Programme non exécutable"}),
    [](const auto& info) { return std::string(info.param.label); });

// reportOf is called to be sure the program has run before it is checked.
TEST_F(ProcessStarterTest, StartedProgramIsNoChildOfOursAndLeavesNoZombie) {
    const auto output = writeProbe(app_, "quick", "quick");
    const auto result = start("quick");
    ASSERT_TRUE(result.started);
    reportOf(output);

    int status = 0;
    const pid_t waited = ::waitpid(result.pid, &status, WNOHANG);
    // errno is captured at once, because the gtest calls that follow may change it.
    const int error = errno;
    // waitpid failing with ECHILD means the started pid is not a child of the test process.
    EXPECT_EQ(waited, -1);
    EXPECT_EQ(error, ECHILD);
    // The program may still be leaving; give it the moment it needs.
    EXPECT_TRUE(testing::waitUntil([] { return testing::zombieChildren().empty(); },
                                   std::chrono::seconds(2)));
}

TEST_F(ProcessStarterTest, StartedProgramHasItsOwnSessionOurFolderAndNoneOfOurFiles) {
    // The descriptor must be 3 or above, so that it cannot be mistaken for stdin, stdout or stderr
    // in the check below.
    const int leaked = ::open(dir_.path().c_str(), O_RDONLY);  // deliberately without O_CLOEXEC
    ASSERT_GE(leaked, 3);
    const auto result = start("/bin/sleep", {"30"});
    ::close(leaked);
    ASSERT_TRUE(result.started) << result.error;

    const fs::path proc = "/proc/" + std::to_string(result.pid);
    // The test waits until /proc shows sleep as the executable, so that the checks below look at
    // the started program after its exec.
    ASSERT_TRUE(
        testing::waitUntil([&] { return fs::read_symlink(proc / "exe").filename() == "sleep"; }));
    // A session id equal to the pid means the program leads its own session.
    EXPECT_EQ(::getsid(result.pid), result.pid);
    EXPECT_EQ(fs::read_symlink(proc / "cwd"), fs::current_path());
    std::vector<int> descriptors;
    // Every descriptor the program holds must be below 3, so the one opened above must not have
    // been passed on.
    for (const auto& entry : fs::directory_iterator(proc / "fd")) {
        descriptors.push_back(std::stoi(entry.path().filename().string()));
    }
    for (const int fd : descriptors) {
        EXPECT_LT(fd, 3) << "descriptor " << fd << " was passed on";
    }
    ::kill(result.pid, SIGKILL);
}

}  // namespace
}  // namespace tovrin::platform

namespace tovrin::platform {
namespace {

// A program that stops at once is seen stopping, with its code and its last words; one
// that goes on is left running once the watch is over.
TEST(ProcessStarterWatch, AProgramStoppingAtOnceIsSeenWithWhatItSaid) {
    // Both programs are given by full path, so a missing application folder does not matter.
    PosixProcessStarter starter("/nonexistent");
    // The shell exits with 3 well within the 60-second watch. Its stdout and stderr must both come
    // back in one output, in the order written.
    const StartResult refused = starter.startWatched(
        "/bin/sh", {"-c", "echo first; echo 'no BIOS' >&2; exit 3"}, WindowStyle::Minimized,
        std::chrono::seconds(60));
    ASSERT_TRUE(refused.started) << refused.error;
    EXPECT_TRUE(refused.endedAtOnce);
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_EQ(refused.output, "first\nno BIOS\n");

    // sleep is still running when the 100 ms watch ends, so it is reported as not ended. kill with
    // signal 0 then confirms the process is still there, and the test kills it.
    const StartResult running = starter.startWatched("/bin/sleep", {"30"}, WindowStyle::Minimized,
                                                     std::chrono::milliseconds(100));
    ASSERT_TRUE(running.started) << running.error;
    EXPECT_FALSE(running.endedAtOnce);
    EXPECT_EQ(::kill(running.pid, 0), 0);
    ::kill(running.pid, SIGKILL);
}

}  // namespace
}  // namespace tovrin::platform
