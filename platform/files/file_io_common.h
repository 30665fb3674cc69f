#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files/file_io.h"

// What the safe writer's Linux and Windows halves share, and the steps each of them
// implements for it (file_io_posix.cpp, file_io_win32.cpp).
namespace tovrin::platform::fileio::detail {

void setError(std::string* error, const std::string& message);

// "<what> <file> : <reason>"
std::string describe(const std::string& what, const std::filesystem::path& file, int errorNumber);

// ".Tovrin.ini.tmp-<pid>-": the dot hides a left-over temporary file from a
// folder listing; the process id says whose it is.
std::string temporaryPrefix(const std::filesystem::path& file);

// The process that made a temporary file of ours, from the file's name: 0 for any other
// name, and for a number above `largest`, which no process of this system can have.
std::uint64_t writerOf(std::string_view name, std::string_view prefix, std::uint64_t largest);

// A new content ready beside its file: written and on the disk, waiting for
// its rename. Or, when the folder takes no new file, only the decision to
// rewrite the file in place.
struct Prepared {
    std::filesystem::path file;
    std::filesystem::path temporary;  // empty once renamed, or when rewritten in place
    bool inPlace = false;
    std::uint64_t inode = 0;
};

// Writes `bytes` beside `file` (see replaceFile); an errno value on failure, with
// nothing left behind.
int prepare(const std::filesystem::path& file, std::string_view bytes, Prepared& out);
// Puts the prepared content in the file's place.
WriteResult commit(Prepared& prepared, std::string_view bytes);
// Removes a prepared content that will not be committed.
void discard(const Prepared& prepared);

}  // namespace tovrin::platform::fileio::detail
