// Ending the user's emulators by name on Windows, whatever the case of the name.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/processes/process_killer.h"
#include "tests/support/child_processes_win32.h"
#include "tests/support/temp_files.h"

namespace tovrin::platform {
namespace {

namespace fs = std::filesystem;
using testing::copyOfChild;

// A stand-in started from a copy of the helper under another name; its handle lets the
// test see it end.
class StandIn {
public:
    StandIn(const fs::path& program) {
        std::wstring line = L"\"" + program.wstring() + L"\" stay";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &info)) {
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
    bool running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

private:
    HANDLE process_ = nullptr;
};

TEST(ProcessKiller, EndsEveryProcessOfTheNameWhateverItsCaseAndNoOther) {
    const testing::TempFolder one, two;
    StandIn first(copyOfChild(one, "epsxe.exe"));
    StandIn second(copyOfChild(two, "ePSXe.EXE"));
    StandIn other(copyOfChild(one, "epsxe2.exe"));
    ASSERT_TRUE(first.started() && second.started() && other.started());

    WindowsProcessKiller().KillProcess("EPSXE.exe");

    EXPECT_TRUE(first.ended());
    EXPECT_TRUE(second.ended());
    EXPECT_TRUE(other.running());
}

TEST(ProcessKiller, NothingToEndIsNoFailure) {
    EXPECT_NO_THROW(WindowsProcessKiller().KillProcess("aucun-programme-de-ce-nom.exe"));
    EXPECT_NO_THROW(WindowsProcessKiller().KillProcess(""));
}

}  // namespace
}  // namespace tovrin::platform
