/*
 * Builds posix_spawn file actions and attributes once, so spawn can reuse them for each start
 * until the destructor releases them. Given an output descriptor, the child reads /dev/null and
 * sends its error output, and optionally its standard output, to that descriptor. Descriptors from
 * 3 up are closed, the signal mask is emptied, every signal is reset to its default, and
 * newSession starts a session of its own.
 */
#include "platform/processes/spawn_setup_posix.h"

#include <fcntl.h>
#include <signal.h>

extern char** environ;

namespace tovrin::platform {

SpawnSetup::SpawnSetup(bool newSession, int errorOutput, bool outputToo) {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attributes_);
    if (errorOutput >= 0) {
        ::posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        if (outputToo)
            ::posix_spawn_file_actions_adddup2(&actions_, errorOutput, 1);
        else
            ::posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_adddup2(&actions_, errorOutput, 2);
    }
    ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    sigset_t signals;
    sigemptyset(&signals);
    ::posix_spawnattr_setsigmask(&attributes_, &signals);
    sigfillset(&signals);
    ::posix_spawnattr_setsigdefault(&attributes_, &signals);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (newSession) flags |= POSIX_SPAWN_SETSID;
    ::posix_spawnattr_setflags(&attributes_, flags);
}

SpawnSetup::~SpawnSetup() {
    ::posix_spawnattr_destroy(&attributes_);
    ::posix_spawn_file_actions_destroy(&actions_);
}

int SpawnSetup::spawn(pid_t* pid, const char* path, char* const argv[]) const {
    return ::posix_spawn(pid, path, &actions_, &attributes_, argv, environ);
}

// The pointers point into the strings of arguments, which must outlive argv unchanged; the final
// null ends the list for exec.
std::vector<char*> argvOf(std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

}  // namespace tovrin::platform
