#pragma once

// What the Windows platform tests share: the helper program beside them, and waiting
// for a process of theirs to end.

#include <windows.h>

#include <string>

#include "platform/files/app_location.h"

namespace tovrin::wintest {

// test_child.exe, built beside the test programs.
inline std::string childProgram() {
    return platform::currentApplication().folder + "\\test_child.exe";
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

}  // namespace tovrin::wintest
