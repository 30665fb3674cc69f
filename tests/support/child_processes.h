#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_files.h"

namespace tovrin::testing {

void makeExecutable(const std::filesystem::path& file);

// Polls until `done` holds or the limit passes; returns whether it held.
// Only ever a bound on waiting for another process, never a measure.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

// Children of this process that have ended and are not yet reaped.
std::vector<pid_t> zombieChildren();

struct ChildExit {
    int exitCode = -1;
    std::string errorOutput;
};

// Runs a program to its end with extra environment entries ("NAME=value"),
// and collects its standard error.
ChildExit runToEnd(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnvironment,
                   const std::filesystem::path& scratch);

}  // namespace tovrin::testing
