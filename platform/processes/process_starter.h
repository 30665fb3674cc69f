#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tovrin::platform {

// How the started program's window should first appear. Linux gives a
// launcher no say over another program's windows, so it is only a hint.
enum class WindowStyle {
    Hidden = 0,
    Normal = 1,
    Minimized = 2,
    Maximized = 3,
    NormalNoFocus = 4,
    MinimizedNoFocus = 6
};

struct StartResult {
    bool started = false;
    int pid = -1;
    std::string error;  // for the user, in French
    // startWatched(): the program ended while it was watched, with this exit code (-1 for
    // a signal) and the end of what it wrote on its output and error output.
    bool endedAtOnce = false;
    int exitCode = -1;
    std::string output;
};

struct ProgramLookup;

// Why a program the lookup did not find, or found but cannot execute, was not started;
// nothing when the lookup found it.
std::optional<StartResult> startFailedLookup(const ProgramLookup& lookup, const std::string& program);

class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    virtual StartResult start(const std::string& program, const std::vector<std::string>& args,
                              WindowStyle style) = 0;
    // The same, for a program that says why it refuses to run only on a terminal and
    // stops at once: watched for `watch`, its output kept, then left running. Where the
    // system offers no such watch, the plain start.
    virtual StartResult startWatched(const std::string& program,
                                     const std::vector<std::string>& args, WindowStyle style,
                                     std::chrono::milliseconds /*watch*/) {
        return start(program, args, style);
    }
};

#ifndef _WIN32
// Starts a program with its own argument list (no shell ever reads it), in
// a session of its own, in our current folder and environment, and never
// waits for it. A bare program name is looked up in the application folder
// first, then in PATH.
class PosixProcessStarter final : public ProcessStarter {
public:
    explicit PosixProcessStarter(std::string applicationFolder);
    StartResult start(const std::string& program, const std::vector<std::string>& args,
                      WindowStyle style) override;
    StartResult startWatched(const std::string& program, const std::vector<std::string>& args,
                             WindowStyle style, std::chrono::milliseconds watch) override;

private:
    StartResult launch(const std::string& program, const std::vector<std::string>& args,
                       std::chrono::milliseconds watch);

    std::string applicationFolder_;
};
#else
// CreateProcessW with one command line quoted by Windows' rules, so that the program
// gets each argument whole, and the window style as its first show. The same lookup as
// on Linux: a bare name from the application folder first, then PATH (".exe" added
// when the name has no extension), never the current folder. Never waited for.
class WindowsProcessStarter final : public ProcessStarter {
public:
    explicit WindowsProcessStarter(std::string applicationFolder);
    StartResult start(const std::string& program, const std::vector<std::string>& args,
                      WindowStyle style) override;

private:
    std::string applicationFolder_;
};
#endif

}  // namespace tovrin::platform
