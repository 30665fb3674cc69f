/*
 * Test helpers for running other programs on Linux: marking a file runnable, polling a condition
 * up to a deadline, listing this process's unreaped children through /proc, and running a program
 * to its end with extra environment entries and captured standard error. runToEnd builds argv and
 * envp as pointers into its local string vectors, so those vectors must stay unchanged until
 * posix_spawn returns. It then blocks in waitpid, which also reaps the child, so the child does
 * not later appear in zombieChildren.
 */
#include "tests/support/child_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tovrin::testing {

namespace fs = std::filesystem;

void makeExecutable(const fs::path& file) {
    // replace leaves exactly read, write and execute for the owner and read and execute for the
    // group; others get no access.
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::replace);
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // done is tested before the deadline, so a condition that already holds returns true even with
    // a zero limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::vector<pid_t> zombieChildren() {
    std::vector<pid_t> zombies;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only all-digit entries of /proc are processes; names such as "self" are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::istringstream status(readFile(entry.path() / "status"));
        std::string line;
        char state = '?';
        std::string parent;
        while (std::getline(status, line)) {
            if (line.starts_with("State:")) {
                // The state is the first non-blank character after "State:", so "State:\tZ
                // (zombie)" gives 'Z'.
                state = line[line.find_first_not_of(" \t", 6)];
            } else if (line.starts_with("PPid:")) {
                parent = line.substr(line.find_first_not_of(" \t", 5));
            }
        }
        // The parent id is compared as text against this process's own id.
        if (state == 'Z' && parent == self) {
            zombies.push_back(std::stoi(name));
        }
    }
    return zombies;
}

ChildExit runToEnd(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnvironment, const fs::path& scratch) {
    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // The extra entries are placed ahead of the inherited environment.
    std::vector<std::string> environment(extraEnvironment);
    for (char** e = environ; *e; ++e) {
        environment.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (auto& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    const fs::path errors = scratch / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 of the child opens on scratch/stderr.txt, truncated at every run.
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    const int failure =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(failure));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildExit result;
    // A child ended by a signal rather than by exit reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.errorOutput = readFile(errors);
    return result;
}

}  // namespace tovrin::testing
