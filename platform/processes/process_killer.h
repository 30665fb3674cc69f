#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace tovrin::platform {

class ProcessKiller {
public:
    virtual ~ProcessKiller() = default;
    // Ends every process of the current user whose executable name equals
    // `name` without regard to letter case. Throws std::runtime_error when
    // the process table cannot be read.
    virtual void KillProcess(const std::string& name) = 0;
    // The same for a program that ignores the polite end request and stops on an
    // interrupt (Ctrl+C) instead, as pcsxr does. Where there is no such request, the
    // same as KillProcess.
    virtual void InterruptProcess(const std::string& name) { KillProcess(name); }
};

#ifndef _WIN32
// Finds processes through /proc and ends them politely first (SIGTERM),
// then forcibly (SIGKILL) once the grace period is over.
class PosixProcessKiller final : public ProcessKiller {
public:
    explicit PosixProcessKiller(std::chrono::milliseconds grace = std::chrono::milliseconds(1000),
                                std::filesystem::path procRoot = "/proc");
    void KillProcess(const std::string& name) override;
    // SIGINT first, then SIGKILL once the grace period is over.
    void InterruptProcess(const std::string& name) override;

private:
    void end(const std::string& name, int politeSignal);

    std::chrono::milliseconds grace_;
    std::filesystem::path procRoot_;
};
#else
// Finds processes in a Toolhelp snapshot and ends them as WMI's Terminate does
// (TerminateProcess), then waits a moment for them to be gone. Only the processes
// that run as the current user, never this one.
class WindowsProcessKiller final : public ProcessKiller {
public:
    void KillProcess(const std::string& name) override;
};
#endif

}  // namespace tovrin::platform
