#pragma once

#include <filesystem>
#include <string>

// What the safe writer's Linux and Windows halves share.
namespace tovrin::platform::fileio::detail {

void setError(std::string* error, const std::string& message);

// "<what> <file> : <reason>"
std::string describe(const std::string& what, const std::filesystem::path& file, int errorNumber);

// ".Tovrin.ini.tmp-<pid>-": the dot hides a left-over temporary file from a
// folder listing; the process id says whose it is.
std::string temporaryPrefix(const std::filesystem::path& file);

}  // namespace tovrin::platform::fileio::detail
