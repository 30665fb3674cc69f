// Processes on Windows: ending the user's emulators by name, the runner's bound and the
// failures a start reports, and where the program finds itself.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/app_location.h"
#include "platform/processes/process_killer.h"
#include "platform/processes/process_runner.h"
#include "platform/processes/process_starter.h"
#include "platform/text/wide_text.h"
#include "tests/support/temp_files.h"
#include "tests/win32/windows_test_support.h"

namespace tovrin::platform {
namespace {

namespace fs = std::filesystem;

// A stand-in started from a copy of the helper under another name; its handle lets the
// test see it end.
class StandIn {
public:
    StandIn(const fs::path& program) {
        // The path is quoted so that a folder with spaces stays one argument. CreateProcessW may
        // write into the command line, so a modifiable buffer is passed.
        std::wstring line = L"\"" + program.wstring() + L"\" stay";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        // If the start fails, process_ stays null and started() reports false. The destructor then
        // has nothing to end.
        if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &info)) {
            // Only the process handle is needed to wait for the end, so the thread handle is
            // released at once.
            CloseHandle(info.hThread);
            process_ = info.hProcess;
        }
    }
    ~StandIn() {
        if (!process_) return;
        TerminateProcess(process_, 0);
        CloseHandle(process_);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    bool started() const { return process_ != nullptr; }
    // Ended already, or within the minute a loaded machine may need.
    bool ended() const { return WaitForSingleObject(process_, 60'000) == WAIT_OBJECT_0; }
    // A zero wait that times out means the process has not yet ended.
    bool running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

private:
    HANDLE process_ = nullptr;
};

// std::filesystem::copy_file throws when the target already exists, so each name can be copied
// once per folder.
fs::path copyOfChild(const test::TempFolder& dir, const std::string& name) {
    const fs::path copy = dir / name;
    fs::copy_file(text::widen(wintest::childProgram()), copy);
    return copy;
}

// The first two names differ only in case and lie in separate folders. The third only starts like
// them. So the match must be the whole name, regardless of case.
TEST(ProcessKiller, EndsEveryProcessOfTheNameWhateverItsCaseAndNoOther) {
    const test::TempFolder one, two;
    StandIn first(copyOfChild(one, "epsxe.exe"));
    StandIn second(copyOfChild(two, "ePSXe.EXE"));
    StandIn other(copyOfChild(one, "epsxe2.exe"));
    ASSERT_TRUE(first.started() && second.started() && other.started());

    WindowsProcessKiller().KillProcess("EPSXE.exe");

    EXPECT_TRUE(first.ended());
    EXPECT_TRUE(second.ended());
    EXPECT_TRUE(other.running());
}

// A name that matches nothing, even the empty one, must return without throwing.
TEST(ProcessKiller, NothingToEndIsNoFailure) {
    EXPECT_NO_THROW(WindowsProcessKiller().KillProcess("aucun-programme-de-ce-nom.exe"));
    EXPECT_NO_THROW(WindowsProcessKiller().KillProcess(""));
}

// Told "stay", the helper outlives the 200 ms bound, so the runner must end it itself.
TEST(ProcessRunner, EndsAProgramOnceItsTimeIsOver) {
    WindowsProcessRunner runner(currentApplication().folder);
    const RunResult run =
        runner.run(wintest::childProgram(), {"stay"}, std::chrono::milliseconds(200));
    EXPECT_EQ(run.outcome, RunResult::Outcome::TimedOut);
    EXPECT_NE(run.error.find("n'a pas terminé à temps"), std::string::npos) << run.error;
}

// A bare name comes from the application folder only, never from PATH or the current
// folder.
TEST(ProcessRunner, BareNameFromTheApplicationFolderOnly) {
    // The application folder is a fresh empty folder, so "cmd" can be found only by searching
    // elsewhere; the expected outcome is NotFound.
    const test::TempFolder app;
    WindowsProcessRunner runner(utf8Of(app.path()));
    EXPECT_EQ(runner.run("cmd", {"/c", "exit 0"}, std::chrono::seconds(30)).outcome,
              RunResult::Outcome::NotFound);
    // Once the helper sits in the folder as outil.exe, the bare name without ".exe" must reach it.
    // The test expects exit code 7 from the helper's "echo" run.
    copyOfChild(app, "outil.exe");
    const RunResult run = runner.run("outil", {"echo", "x"}, std::chrono::seconds(60));
    EXPECT_EQ(run.outcome, RunResult::Outcome::Finished) << run.error;
    EXPECT_EQ(run.exitCode, 7);
}

struct StartFailureCase {
    const char* name;
    const char* file;     // made in the application folder; none when empty
    const char* content;  // the file's bytes, or nullptr for a folder
    const char* program;  // as the caller names it
    const char* message;  // what the user reads, the folder put for {app}
};

// gtest prints the case by its name instead of its raw bytes.
void PrintTo(const StartFailureCase& c, std::ostream* out) {
    *out << c.name;
}

// The four cases are a missing bare name, a missing full path, a folder with a program's name, and
// a text file with a program's name.
const StartFailureCase kStartFailures[] = {
    {"Missing", "", "", "absent.exe", "Programme introuvable : absent.exe"},
    {"MissingWithFolder", "", "", "{app}\\absent.exe", "Programme introuvable : {app}\\absent.exe"},
    {"Folder", "dossier.exe", nullptr, "dossier.exe", "Programme non exécutable : dossier.exe"},
    {"NotAProgram", "texte.exe", "ceci n'est pas un programme", "{app}\\texte.exe",
     "Programme non exécutable : {app}\\texte.exe"},
};

// Only the first "{app}" is replaced. With app "C:\T", "{app}\absent.exe" becomes
// "C:\T\absent.exe".
std::string withApp(std::string text, const std::string& app) {
    if (const auto at = text.find("{app}"); at != std::string::npos) text.replace(at, 5, app);
    return text;
}

class StartFailure : public ::testing::TestWithParam<StartFailureCase> {};

TEST_P(StartFailure, IsToldInFrench) {
    const StartFailureCase& c = GetParam();
    const test::TempFolder dir;
    const std::string app = utf8Of(dir.path());
    // An empty file name means nothing is made, as in both Missing cases.
    if (*c.file) {
        if (c.content)
            test::writeFile(dir / c.file, c.content);
        else
            fs::create_directory(dir / c.file);
    }
    WindowsProcessStarter starter(app);
    const StartResult result = starter.start(withApp(c.program, app), {}, WindowStyle::Normal);
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.error, withApp(c.message, app));
}

// Each case's name becomes the test's suffix, for example
// Cases/StartFailure.IsToldInFrench/Folder.
INSTANTIATE_TEST_SUITE_P(Cases, StartFailure, ::testing::ValuesIn(kStartFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppLocation, IsTheFolderAndNameOfTheRunningProgram) {
    wchar_t path[MAX_PATH] = {};
    // The test program's own path is the reference that currentApplication must match.
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const fs::path self(path);
    const AppLocation location = currentApplication();
    EXPECT_EQ(location.folder, utf8Of(self.parent_path()));
    EXPECT_EQ(location.baseName, "platform_tests");
    EXPECT_EQ(locationOf("C:\\Jeux\\Élan\\Tovrin.exe").folder, "C:\\Jeux\\Élan");
    // At a drive's root the folder keeps its trailing backslash.
    EXPECT_EQ(locationOf("C:\\Tovrin.exe").folder, "C:\\");
}

}  // namespace
}  // namespace tovrin::platform
