/*
 * Runs an outside program to its end on POSIX systems, with a time limit. A failed lookup returns
 * at once through runFailedLookup. Otherwise the program is spawned through SpawnSetup with its
 * error output on a non-blocking pipe. The parent then loops: it drains the pipe into errorOutput
 * up to kMaxErrorOutput bytes, checks for exit with a non-blocking waitpid and waits on the pipe
 * for up to kPollMs. Once the deadline passes, the child is killed with SIGKILL and reaped.
 */
#include "platform/processes/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/processes/program_lookup.h"
#include "platform/processes/spawn_setup_posix.h"

namespace tovrin::platform {

namespace {

// Enough for a tool's message; the rest is read and dropped so the tool never blocks.
constexpr std::size_t kMaxErrorOutput = 4096;
// Each loop waits at most this long, so exit and the deadline are noticed within about 10 ms.
constexpr int kPollMs = 10;

// Reads what is there without waiting; false once the other end is closed.
bool drain(int fd, std::string& out) {
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // With 4000 bytes kept and 512 read, 96 are appended; once full, reads continue and
            // the bytes are dropped.
            const std::size_t room = kMaxErrorOutput - std::min(out.size(), kMaxErrorOutput);
            out.append(buffer, std::min(room, static_cast<std::size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // true means empty but still open (EAGAIN); a read of 0 means every writer has closed.
        return n < 0 && errno == EAGAIN;
    }
}

int exitCodeOf(int status) {
    // A program ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

PosixProcessRunner::PosixProcessRunner(std::string applicationFolder)
    : applicationFolder_(std::move(applicationFolder)) {}

RunResult PosixProcessRunner::run(const std::string& program, const std::vector<std::string>& args,
                                  std::chrono::milliseconds timeout) {
    RunResult result;
    const auto lookup = findProgram(program, applicationFolder_, "");
    if (auto failed = runFailedLookup(lookup, program)) return *failed;

    // The child's argv[0] is the name as given, not the path that was found.
    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), args.begin(), args.end());
    const std::vector<char*> argv = argvOf(arguments);

    int channel[2];
    // O_CLOEXEC keeps the read end out of the child; O_NONBLOCK lets drain return when the pipe is
    // empty.
    if (::pipe2(channel, O_CLOEXEC | O_NONBLOCK) != 0) {
        result.error = "Impossible de lancer " + program + " : " + std::strerror(errno);
        return result;
    }
    pid_t pid = -1;
    int spawnError = 0;
    {
        // In our session: a tool we wait for ends with us.
        const SpawnSetup setup(false, channel[1]);
        spawnError = setup.spawn(&pid, lookup.path.c_str(), argv.data());
    }
    ::close(channel[1]);
    if (spawnError != 0) {
        ::close(channel[0]);
        result.error = "Impossible de lancer " + program + " : " + std::strerror(spawnError);
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool open = true;
    int status = 0;
    for (;;) {
        if (open) open = drain(channel[0], result.errorOutput);
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        // Any waitpid failure other than an interrupted call ends the loop with status -1.
        if (done < 0 && errno != EINTR) {
            status = -1;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            // A blocking wait reaps the killed child and is retried when a signal interrupts it.
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            ::close(channel[0]);
            result.outcome = RunResult::Outcome::TimedOut;
            result.error = program + " n'a pas terminé à temps";
            return result;
        }
        pollfd waitForOutput{channel[0], POLLIN, 0};
        ::poll(&waitForOutput, open ? 1 : 0, kPollMs);
    }
    // Picks up what the child wrote between the last drain and its exit.
    if (open) drain(channel[0], result.errorOutput);
    ::close(channel[0]);
    result.outcome = RunResult::Outcome::Finished;
    result.exitCode = exitCodeOf(status);
    return result;
}

}  // namespace tovrin::platform
