#include "platform/processes/process_starter.h"

#include <fcntl.h>
#include <signal.h>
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
};

StartResult failure(std::string message) {
    return StartResult{false, -1, std::move(message)};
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
    const auto lookup = findProgram(program, applicationFolder_, currentSearchPath());
    switch (lookup.outcome) {
        case ProgramLookup::Outcome::NotFound:
            return failure(programNotFoundMessage(program));
        case ProgramLookup::Outcome::NotExecutable:
            return failure(programNotExecutableMessage(program));
        case ProgramLookup::Outcome::Found:
            break;
    }

    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), args.begin(), args.end());
    const std::vector<char*> argv = argvOf(arguments);
    const SpawnSetup setup(true);

    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        return failureFromErrno(errno, program);
    }
    const pid_t intermediate = ::fork();
    if (intermediate < 0) {
        const int error = errno;
        ::close(channel[0]);
        ::close(channel[1]);
        return failureFromErrno(error, program);
    }
    if (intermediate == 0) {
        ::close(channel[0]);
        SpawnReport report;
        report.error = setup.spawn(&report.pid, lookup.path.c_str(), argv.data());
        const ssize_t written = ::write(channel[1], &report, sizeof report);
        ::_exit(written == static_cast<ssize_t>(sizeof report) ? 0 : 1);
    }
    ::close(channel[1]);
    SpawnReport report;
    const bool reported = readAll(channel[0], &report, sizeof report);
    ::close(channel[0]);
    waitForChild(intermediate);
    if (!reported) {
        return failure("Impossible de lancer " + program);
    }
    if (report.error != 0) {
        return failureFromErrno(report.error, program);
    }
    return StartResult{true, report.pid, {}};
}

}  // namespace tovrin::platform
