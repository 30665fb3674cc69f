#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace tovrin::ini {

// What stat() says about a file: while it stays the same, so does the content
// we parsed from it (the store guards the one exception, an edit in the same
// clock tick, itself). ctime joins the usual four because nobody can set it
// back, unlike mtime.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

// A file that cannot be stat()ed is taken as missing.
FileIdentity identityOf(const std::string& path);

enum class ReadStatus { kMissing, kRead, kUnreadable };
struct FileContents {
    ReadStatus status = ReadStatus::kMissing;
    std::string bytes;
    FileIdentity identity;  // of the very file the bytes came from
};
FileContents readWholeFile(const std::string& path);

std::int64_t realTimeNs();

// The clock the store compares modification times with: realTimeNs, unless a
// test set one of its own to stand at a chosen tick. nullptr puts it back.
using Clock = std::int64_t (*)();
void setClock(Clock clock);
std::int64_t clockNs();

}  // namespace tovrin::ini
