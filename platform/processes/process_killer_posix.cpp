#include "platform/processes/process_killer.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

#include "platform/processes/process_table_posix.h"

namespace tovrin::platform {

namespace {

constexpr std::chrono::milliseconds kPollInterval(20);
// How long a SIGKILLed process may take to leave the table; only a process
// stuck in the kernel takes this long.
constexpr std::chrono::milliseconds kKillSettle(1000);

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

bool matches(const proc::ProcessInfo& process, const std::string& name) {
    return equalsIgnoringCase(process.exeName, name) || equalsIgnoringCase(process.argv0Name, name);
}

// Waits until every process of the list has ended or the time is up;
// returns those still running.
std::vector<proc::ProcessId> waitForEnd(const std::filesystem::path& procRoot,
                                        std::vector<proc::ProcessId> processes,
                                        std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::erase_if(processes,
                      [&](const proc::ProcessId& id) { return !proc::isRunning(procRoot, id); });
        if (processes.empty() || std::chrono::steady_clock::now() >= deadline) {
            return processes;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

}  // namespace

PosixProcessKiller::PosixProcessKiller(std::chrono::milliseconds grace,
                                       std::filesystem::path procRoot)
    : grace_(grace), procRoot_(std::move(procRoot)) {}

// The name is only ever compared with what /proc shows, never handed to a
// query or a shell, so no name can widen what gets ended.
void PosixProcessKiller::KillProcess(const std::string& name) {
    end(name, SIGTERM);
}

void PosixProcessKiller::InterruptProcess(const std::string& name) {
    end(name, SIGINT);
}

void PosixProcessKiller::end(const std::string& name, int politeSignal) {
    if (name.empty()) {
        return;
    }
    const auto processes = proc::listProcesses(
        procRoot_, [&name](const proc::ProcessInfo& process) { return matches(process, name); });
    const uid_t self = ::getuid();
    const pid_t ownPid = ::getpid();
    std::vector<proc::ProcessId> signalled;
    for (const auto& process : processes) {
        if (process.id.pid == ownPid || process.realUid != self || process.state == 'Z' ||
            !matches(process, name)) {
            continue;
        }
        if (::kill(process.id.pid, politeSignal) == 0) {
            signalled.push_back(process.id);
        }
    }
    if (signalled.empty()) {
        return;
    }
    auto stubborn = waitForEnd(procRoot_, std::move(signalled), grace_);
    if (stubborn.empty()) {
        return;
    }
    for (const auto& id : stubborn) {
        // Checked again just before: the number must not have been reused.
        if (proc::isRunning(procRoot_, id)) {
            ::kill(id.pid, SIGKILL);
        }
    }
    waitForEnd(procRoot_, std::move(stubborn), kKillSettle);
}

}  // namespace tovrin::platform
