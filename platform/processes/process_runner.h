#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tovrin::platform {

struct RunResult {
    enum class Outcome { Finished, NotFound, NotExecutable, NotStarted, TimedOut };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = -1;        // when finished; a program ended by a signal gives -1
    std::string errorOutput;  // what the program wrote on its error output
    std::string error;        // why it could not run, in French
};

// Runs a program to its end, for the few outside tools whose result matters, and
// gives up (ending it) once the time allowed is over.
struct ProgramLookup;

// The result of a run whose program the lookup did not find, or found but cannot execute;
// nothing when it found one.
std::optional<RunResult> runFailedLookup(const ProgramLookup& lookup, const std::string& program);

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual RunResult run(const std::string& program, const std::vector<std::string>& args,
                          std::chrono::milliseconds timeout) = 0;
};

#ifndef _WIN32
// A bare program name is taken from the application folder only: a tool of the same
// name elsewhere in PATH (Wine's regedit, say) would work on another registry.
class PosixProcessRunner final : public ProcessRunner {
public:
    explicit PosixProcessRunner(std::string applicationFolder);
    RunResult run(const std::string& program, const std::vector<std::string>& args,
                  std::chrono::milliseconds timeout) override;

private:
    std::string applicationFolder_;
};
#else
// The same on Windows: a bare name from the application folder only, the error output
// read through a pipe, the program ended (TerminateProcess) once its time is over.
class WindowsProcessRunner final : public ProcessRunner {
public:
    explicit WindowsProcessRunner(std::string applicationFolder);
    RunResult run(const std::string& program, const std::vector<std::string>& args,
                  std::chrono::milliseconds timeout) override;

private:
    std::string applicationFolder_;
};
#endif

}  // namespace tovrin::platform
