#include "platform/processes/process_starter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/processes/program_lookup.h"
#include "platform/processes/spawn_setup_posix.h"

namespace tovrin::platform {

namespace {

// What the intermediate process reports back about the real start.
struct SpawnReport {
    int error = 0;
    pid_t pid = -1;
    bool ended = false;
    int status = 0;
};

constexpr int kWatchStepMs = 20;
// The end of a refusal is what says why.
constexpr std::size_t kKeptOutput = 4096;

// What the program wrote, at most its last kKeptOutput bytes.
std::string tailOf(int fd) {
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size <= 0) return {};
    const off_t from = size > off_t(kKeptOutput) ? size - off_t(kKeptOutput) : 0;
    std::string out(static_cast<std::size_t>(size - from), '\0');
    const ssize_t n = ::pread(fd, out.data(), out.size(), from);
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

StartResult failure(std::string message) {
    StartResult result;
    result.error = std::move(message);
    return result;
}

StartResult failureFromErrno(int error, const std::string& program) {
    switch (error) {
        // The file itself was found just before: a missing interpreter or
        // loader makes it impossible to run rather than missing.
        case ENOENT:
        case EACCES:
        case ENOEXEC:
        case EISDIR:
            return failure(programNotExecutableMessage(program));
        default:
            return failure("Impossible de lancer " + program + " : " + std::strerror(error));
    }
}

bool readAll(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::read(fd, bytes, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void waitForChild(pid_t child) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

PosixProcessStarter::PosixProcessStarter(std::string applicationFolder)
    : applicationFolder_(std::move(applicationFolder)) {}

// The program is started by a short-lived intermediate process that we reap
// at once: the program itself is then nobody's child of ours, so it never
// lingers as a zombie, and we still learn whether it could be executed.
StartResult PosixProcessStarter::start(const std::string& program,
                                       const std::vector<std::string>& args,
                                       [[maybe_unused]] WindowStyle style) {
    return launch(program, args, std::chrono::milliseconds(0));
}

// The intermediate process waits for the program as long as it is watched; a program
// still running then is left to itself, as any other.
StartResult PosixProcessStarter::startWatched(const std::string& program,
                                              const std::vector<std::string>& args,
                                              [[maybe_unused]] WindowStyle style,
                                              std::chrono::milliseconds watch) {
    return launch(program, args, watch);
}

StartResult PosixProcessStarter::launch(const std::string& program,
                                        const std::vector<std::string>& args,
                                        std::chrono::milliseconds watch) {
    const auto lookup = findProgram(program, applicationFolder_, currentSearchPath());
    if (auto failed = startFailedLookup(lookup, program)) return *failed;

    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), args.begin(), args.end());
    const std::vector<char*> argv = argvOf(arguments);
    // The output of a watched program is kept in memory, not a pipe: a program that goes on
    // after the watch must not find its output closed.
    const int output = watch.count() > 0 ? ::memfd_create("tovrin-start", MFD_CLOEXEC) : -1;
    const SpawnSetup setup(true, output, true);
    const int watchMs = static_cast<int>(watch.count());

    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        const int error = errno;
        if (output >= 0) ::close(output);
        return failureFromErrno(error, program);
    }
    const pid_t intermediate = ::fork();
    if (intermediate < 0) {
        const int error = errno;
        ::close(channel[0]);
        ::close(channel[1]);
        if (output >= 0) ::close(output);
        return failureFromErrno(error, program);
    }
    if (intermediate == 0) {
        ::close(channel[0]);
        SpawnReport report;
        report.error = setup.spawn(&report.pid, lookup.path.c_str(), argv.data());
        // Only calls safe after a fork of a program with threads: waitpid and poll.
        for (int waited = 0; report.error == 0 && waited < watchMs; waited += kWatchStepMs) {
            if (::waitpid(report.pid, &report.status, WNOHANG) == report.pid) {
                report.ended = true;
                break;
            }
            ::poll(nullptr, 0, kWatchStepMs);
        }
        const ssize_t written = ::write(channel[1], &report, sizeof report);
        ::_exit(written == static_cast<ssize_t>(sizeof report) ? 0 : 1);
    }
    ::close(channel[1]);
    SpawnReport report;
    const bool reported = readAll(channel[0], &report, sizeof report);
    ::close(channel[0]);
    waitForChild(intermediate);
    StartResult result;
    result.started = true;
    result.pid = report.pid;
    if (reported && report.error == 0 && report.ended) {
        result.endedAtOnce = true;
        result.exitCode = WIFEXITED(report.status) ? WEXITSTATUS(report.status) : -1;
        if (output >= 0) result.output = tailOf(output);
    }
    if (output >= 0) ::close(output);
    if (!reported) {
        return failure("Impossible de lancer " + program);
    }
    if (report.error != 0) {
        return failureFromErrno(report.error, program);
    }
    return result;
}

}  // namespace tovrin::platform
