#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Reading /proc, kept apart from the decision of what to end.
namespace tovrin::platform::proc {

struct ProcessId {
    pid_t pid = 0;
    // The kernel's start time tells a process from a later one that was
    // given the same number.
    unsigned long long startTime = 0;
};

struct ProcessInfo {
    ProcessId id;
    char state = '?';
    uid_t realUid = 0;
    std::string exeName;    // base name of /proc/<pid>/exe, empty if unreadable
    std::string argv0Name;  // base name of argv[0], '/' or '\\' separated
};

// Every process the table lists, except those that vanish while read; with `named`,
// only those whose names (the only fields filled when it is asked) it accepts.
// Throws std::runtime_error when the table itself cannot be read.
std::vector<ProcessInfo> listProcesses(const std::filesystem::path& procRoot,
                                       const std::function<bool(const ProcessInfo&)>& named = {});

// The process is still there and has not ended (a zombie has).
bool isRunning(const std::filesystem::path& procRoot, const ProcessId& id);

// Base name of a path written with either kind of separator: a Windows
// program run under Wine shows "C:\\...\\epsxe.exe" as its argv[0].
std::string baseNameOf(const std::string& path);

}  // namespace tovrin::platform::proc
