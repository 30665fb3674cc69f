#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace tovrin::platform {

// How a program we start begins: none of our descriptors (catalogue, X connection,
// Qt's pipes), no blocked or ignored signals of ours. Everything is prepared here,
// before any fork(): after it, a multi-threaded program may only make
// async-signal-safe calls, and spawn() is one.
class SpawnSetup {
public:
    // In a session of its own, or ours; with `errorOutput` given, the program's error
    // output goes there and its input and output to /dev/null, or its output there too
    // with `outputToo`.
    explicit SpawnSetup(bool newSession, int errorOutput = -1, bool outputToo = false);
    ~SpawnSetup();
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // posix_spawn's result: 0, or the error number.
    int spawn(pid_t* pid, const char* path, char* const argv[]) const;

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// argv for the program: its name, the arguments, and the closing null. Points into
// `arguments`, which must outlive it.
std::vector<char*> argvOf(std::vector<std::string>& arguments);

}  // namespace tovrin::platform
