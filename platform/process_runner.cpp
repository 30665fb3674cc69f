/*
 * Runs an outside program to its end with a time limit and collects what it writes to its error
 * output. findProgram picks the file, and the child starts by posix_spawn. Its input and output go
 * to /dev/null, and its error output goes into a non-blocking pipe. The parent then loops: it
 * drains the pipe, checks for exit with a non-blocking waitpid and waits on the pipe for up to
 * kPollMs. Error output is capped at kMaxErrorOutput bytes. Once the deadline passes, the child is
 * killed with SIGKILL and reaped before returning.
 */
#include "platform/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/program_lookup.h"

extern char** environ;

namespace tovrin::platform {

namespace {

// Enough for a tool's message; the rest is read and dropped so the tool never blocks.
constexpr std::size_t kMaxErrorOutput = 4096;
// Each loop waits at most this long, so exit and the deadline are noticed within about 10 ms.
constexpr int kPollMs = 10;

// Owns a posix_spawn file-action list and attribute set for one spawn; the constructor fills both
// and the destructor frees them. Copies are deleted so each pair is destroyed once.
class SpawnActions {
public:
    // The child gets descriptor 0 and 1 on /dev/null and 2 as a copy of errorWriteEnd; every
    // descriptor from 3 up is closed. Its signal mask starts empty, so nothing this thread blocks
    // stays blocked, and every signal goes back to its default action.
    SpawnActions(int errorWriteEnd) {
        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawnattr_init(&attributes_);
        ::posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_adddup2(&actions_, errorWriteEnd, 2);
        ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
        sigset_t signals;
        sigemptyset(&signals);
        ::posix_spawnattr_setsigmask(&attributes_, &signals);
        sigfillset(&signals);
        ::posix_spawnattr_setsigdefault(&attributes_, &signals);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnActions() {
        ::posix_spawnattr_destroy(&attributes_);
        ::posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    int spawn(pid_t* pid, const char* path, char* const argv[]) const {
        return ::posix_spawn(pid, path, &actions_, &attributes_, argv, environ);
    }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// Reads what is there without waiting; false once the other end is closed.
bool drain(int fd, std::string& out) {
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // room is what is left of the cap. With 4000 bytes kept and n = 512, 96 are appended;
            // once full, reads go on and the bytes are dropped.
            const std::size_t room = kMaxErrorOutput - std::min(out.size(), kMaxErrorOutput);
            out.append(buffer, std::min(room, static_cast<std::size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN means the pipe is empty but still open (true). A read of 0 means every writer has
        // closed (false), and so does any other error.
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
    if (lookup.outcome == ProgramLookup::Outcome::NotFound) {
        result.outcome = RunResult::Outcome::NotFound;
        result.error = "Programme introuvable : " + program;
        return result;
    }
    if (lookup.outcome == ProgramLookup::Outcome::NotExecutable) {
        result.outcome = RunResult::Outcome::NotExecutable;
        result.error = "Programme non exécutable : " + lookup.path;
        return result;
    }

    // The child's argv[0] is the name as the caller gave it, not the path that was found.
    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int channel[2];
    // O_CLOEXEC keeps the read end out of the child; dup2 onto descriptor 2 makes a copy without
    // that flag. O_NONBLOCK lets drain return when the pipe is empty.
    if (::pipe2(channel, O_CLOEXEC | O_NONBLOCK) != 0) {
        result.error = "Impossible de lancer " + program + " : " + std::strerror(errno);
        return result;
    }
    pid_t pid = -1;
    int spawnError = 0;
    {
        const SpawnActions actions(channel[1]);
        spawnError = actions.spawn(&pid, lookup.path.c_str(), argv.data());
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
