#pragma once

// What the Windows build's tests share about their child processes: the helper program
// beside them, copies of it under other names, and waiting for a process of theirs to end.

#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/files/app_location.h"
#include "platform/processes/process_starter.h"
#include "platform/text/wide_text.h"
#include "tests/support/temp_files.h"

namespace tovrin::testing {

// test_child.exe, built beside the test programs.
inline std::string childProgram() {
    return platform::currentApplication().folder + "\\test_child.exe";
}

// A copy of the helper program in `dir`, named `name`: a process of that name to start.
inline std::filesystem::path copyOfChild(const TempFolder& dir, const std::string& name) {
    const std::filesystem::path copy = dir / name;
    std::filesystem::copy_file(text::widen(childProgram()), copy);
    return copy;
}

// A named event the helper's writers wait for, so that they start writing together and
// only once the test is ready for them.
class StartSignal {
public:
    explicit StartSignal(const std::wstring& prefix)
        : name_(prefix + std::to_wstring(GetCurrentProcessId())),
          event_(CreateEventW(nullptr, TRUE, FALSE, name_.c_str())) {}
    ~StartSignal() {
        if (event_) CloseHandle(event_);
    }
    StartSignal(const StartSignal&) = delete;
    StartSignal& operator=(const StartSignal&) = delete;

    bool made() const { return event_ != nullptr; }
    void set() const { SetEvent(event_); }
    std::string name() const { return std::string(name_.begin(), name_.end()); }

private:
    std::wstring name_;
    HANDLE event_;
};

// Starts the helper as a writer of keys "jeux<first>" to "jeux<first + count - 1>" of
// the section [jeux], each set to `value`, once `go` is set. Its exit code is 0 when
// every write was stored.
inline platform::StartResult startKeyWriter(const std::string& file, int first, int count,
                                            const std::string& value, const StartSignal& go) {
    platform::WindowsProcessStarter starter(platform::currentApplication().folder);
    return starter.start(
        childProgram(),
        {"write-keys", file, std::to_string(first), std::to_string(count), value, go.name()},
        platform::WindowStyle::Hidden);
}

// What a writer child of the kill test says of itself, in memory the test shares with
// it: whether it is inside the store of a burst now, and how many stores it began. A
// writer killed with `inside` set died in mid-write.
struct WriterBoard {
    volatile LONG inside;
    volatile LONG stores;
};

// Keeps `board` up to date around each store of writeGeneration's bursts.
inline void tellTheBoard(WriterBoard& board, bool storing) {
    if (storing) {
        InterlockedExchange(&board.inside, 1);
        InterlockedIncrement(&board.stores);
    } else {
        InterlockedExchange(&board.inside, 0);
    }
}

// Waits for the process to end (at most a minute, so that a fault cannot hang the
// run); false if it had not ended by then or could not be opened.
inline bool waitForEnd(int pid) {
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;  // already gone
    const bool ended = WaitForSingleObject(process, 60'000) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

// The exit code of a process of the test's own, once it has ended; -1 when it had not
// ended within a minute or could not be opened.
inline long exitCodeOf(int pid) {
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                       static_cast<DWORD>(pid));
    if (!process) return -1;
    DWORD code = 0;
    const bool ended =
        WaitForSingleObject(process, 60'000) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return ended ? static_cast<long>(code) : -1;
}

}  // namespace tovrin::testing
