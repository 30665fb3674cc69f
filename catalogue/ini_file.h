#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The folder a path names its file in ("." for a bare name).
std::string folderOf(const std::string& path);

// Writing through a symbolic link must replace the file it points at, not the
// link. Nothing when the link leads nowhere.
std::optional<std::string> resolveForWriting(const std::string& path);

// Replaces the file at path by bytes, never leaving a half-written file: the
// bytes go to a temporary file of the same folder, reach the disk, and are
// renamed over the old file, whose permission bits (and owner, when allowed)
// they keep. On failure the old file is untouched and the temporary file gone.
// Gives the inode of the new file.
std::optional<ino_t> replaceFile(const std::string& path, std::string_view bytes, int folderFd);

// An exclusive flock() on the folder itself, held while a file of it is read,
// changed and replaced. Locking the catalogue file would not do: the rename
// swaps it for another inode, so a second program waiting on the old one would
// then work on a stale file. A folder lock needs no extra file beside the
// catalogue and leaves nothing behind when a program dies.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False when the folder cannot be opened: no file can be written there.
    bool opened() const { return fd_ >= 0; }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

std::int64_t realTimeNs();

}  // namespace tovrin::ini
