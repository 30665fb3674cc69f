#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The one way this program replaces a file it keeps: the catalogue, the
// registry hives and the exported profiles all go through here, so a symbolic
// link, a folder the user cannot write, a full disk or a kill in mid-write is
// handled once and the same way everywhere.
namespace tovrin::platform::fileio {

// What the file system says about a file (stat() on Linux, the open file's own
// information on Windows): while it stays the same, so does the content read from
// it (the catalogue store guards the one exception, an edit in the same clock
// tick, itself). The change time joins the usual four because nobody can set it
// back, unlike the modification time. Fixed widths, the same on both systems. On
// Windows the device stays 0: a path names one volume, and asking for its serial
// number would cost a query of the volume at every read.
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

// A file whose information cannot be read is taken as missing.
FileIdentity identityOf(const std::filesystem::path& file);

enum class ReadStatus { kMissing, kRead, kUnreadable };
struct FileContents {
    ReadStatus status = ReadStatus::kMissing;
    std::string bytes;
    FileIdentity identity;  // of the very file the bytes came from
    int error = 0;          // errno of the failure when not read
};

// The whole of a regular file. Anything else (a folder, a pipe, a device) is
// unreadable, and never waited on.
FileContents readWholeFile(const std::filesystem::path& file);

// The same, as the bytes, or nullopt with a French reason in *error.
std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string* error);

// The folder a path names its file in ("." for a bare name).
std::filesystem::path folderOf(const std::filesystem::path& file);

// Where a write to `file` lands: writing through a symbolic link replaces the
// file it leads to and leaves the link a link. Nothing when the link leads
// nowhere.
std::optional<std::filesystem::path> resolveForWriting(const std::filesystem::path& file);

// An advisory lock (flock) on a folder, held while a file of it is read,
// changed and replaced. Locking the file itself would not do: the rename swaps
// it for another inode, so a second program waiting on the old one would then
// work on a stale file. A folder lock needs no extra file and leaves nothing
// behind when a program dies.
//
// Windows cannot lock a folder: there the lock is LockFileEx on a hidden file
// of the folder, kLockFileName, which stays (an empty file; the lock itself
// ends with the process that held it).
class FolderLock {
public:
    enum class Mode { Shared, Exclusive };
    explicit FolderLock(const std::filesystem::path& folder, Mode mode = Mode::Exclusive);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

#ifdef _WIN32
    static constexpr const char* kLockFileName = ".tovrin.lock";
    // False when the folder cannot be opened: no file can be written there.
    bool ok() const { return ok_; }
#else
    // False when the folder cannot be opened: no file can be written there.
    bool ok() const { return fd_ >= 0; }
#endif
    // errno of the failure when !ok().
    int error() const { return error_; }

private:
#ifdef _WIN32
    void* handle_ = nullptr;  // the lock file's; none in a folder that takes no new file
    bool ok_ = false;
#else
    int fd_ = -1;
#endif
    int error_ = 0;
};

struct WriteResult {
    int error = 0;            // errno of the failure; 0 once the bytes are stored
    std::uint64_t inode = 0;  // of the file that now holds the bytes
    bool inPlace = false;
    bool ok() const { return error == 0; }
};

// Replaces the file at `file` (already resolved, see resolveForWriting) by
// `bytes`; the caller holds the FolderLock its writers agree on. The bytes go to a temporary file
// of the same folder, reach the disk, and are renamed over the old file, whose
// permission bits (and owner, when allowed) they keep; a new file follows the
// umask. On failure the old file is untouched and the temporary file gone.
//
// When the folder refuses new files but the file itself may be written, the
// file is rewritten in place instead: its room is reserved first, so a full
// disk fails before any old byte changes, and the old bytes are put back if
// the write still fails half-way.
//
// Temporary files that a killed writer left beside the file are removed the
// first time this process writes it.
WriteResult replaceFile(const std::filesystem::path& file, std::string_view bytes);

// Several files replaced together, as one import changes several hives: all
// the new contents are written and on the disk before the first rename, so a
// full disk or a refused folder found then changes none of the files. The
// renames that follow are one at a time, not one step: when one fails (or a
// file that must be rewritten in place fails, full disk included), the files
// before it in the list already hold their new bytes, it and the ones after it
// keep their old ones, and its error is returned.
struct Replacement {
    std::filesystem::path file;  // already resolved
    std::string_view bytes;
};
WriteResult replaceFiles(std::span<const Replacement> files);

// Resolves, locks the folder and replaces, with a French reason in *error.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string* error);

// "Impossible d'écrire le fichier <file> : <reason>"
std::string writeFailureMessage(const std::filesystem::path& file, int errorNumber);

}  // namespace tovrin::platform::fileio
