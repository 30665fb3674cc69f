#include "platform/files/file_io.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "platform/files/file_io_common.h"
#include "platform/files/system_error_win32.h"
#include "platform/files/utf8_path.h"

namespace tovrin::platform::fileio {

namespace {

namespace fs = std::filesystem;
using detail::Prepared;
using detail::temporaryPrefix;

// FILETIME counts 100 ns from 1601; the catalogue compares file times with the
// clock, which counts from 1970.
constexpr std::int64_t kFileTimeTo1970 = 116'444'736'000'000'000;

std::int64_t nanoseconds(std::int64_t fileTime) {
    return (fileTime - kFileTimeTo1970) * 100;
}

int lastErrno() {
    return win32::errnoOf(GetLastError());
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    // Closing is where a network share may report a failed write.
    bool close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

// Others may read, replace or delete a file while we hold it open: a reader must
// never make another program's safe save fail.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileIdentity identityOfHandle(HANDLE handle) {
    FILE_STANDARD_INFO standard{};
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) ||
        !GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
        return {};
    }
    FileIdentity identity;
    identity.exists = true;
    // The file's number on its volume. GetFileInformationByHandle gives it with the
    // volume's serial number, at the cost of a query of the volume each time (half a
    // millisecond under Wine, at every read of the catalogue); a path names one volume.
    IO_STATUS_BLOCK status{};
    FILE_INTERNAL_INFORMATION internal{};
    if (NtQueryInformationFile(handle, &status, &internal, sizeof internal,
                               FileInternalInformation) >= 0) {
        identity.inode = static_cast<std::uint64_t>(internal.IndexNumber.QuadPart);
    }
    identity.size = standard.EndOfFile.QuadPart;
    identity.modifiedNs = nanoseconds(basic.LastWriteTime.QuadPart);
    // The change time moves with every change of the file's entry, renames included,
    // and nobody sets it back.
    identity.changedNs = nanoseconds(basic.ChangeTime.QuadPart);
    return identity;
}

bool writeAll(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

bool readAll(HANDLE handle, std::string& bytes) {
    std::size_t filled = 0;
    // The size is only a hint: read until the end, however far it is.
    for (;;) {
        if (filled == bytes.size()) bytes.resize(filled + 4096);
        DWORD got = 0;
        const DWORD room =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 1u << 30));
        if (!ReadFile(handle, bytes.data() + filled, room, &got, nullptr)) return false;
        if (got == 0) break;
        filled += got;
    }
    bytes.resize(filled);
    return true;
}

bool seekTo(HANDLE handle, std::int64_t offset) {
    LARGE_INTEGER where{};
    where.QuadPart = offset;
    return SetFilePointerEx(handle, where, nullptr, FILE_BEGIN) != 0;
}

bool isDirectory(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isAlive(DWORD pid) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) {
        // Not ours to open, so surely alive; only a number nobody has is dead.
        return GetLastError() != ERROR_INVALID_PARAMETER;
    }
    DWORD exitCode = 0;
    const bool running = GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

// A writer that is killed between making its temporary file and renaming it
// leaves the file behind. Callers hold the folder lock, so every cooperating
// writer is either done or dead; a file whose process is gone is surely
// stale. A live process (even one reusing a dead writer's id) keeps its file.
void removeStaleTemporaries(const fs::path& file) {
    static std::mutex mutex;
    static std::set<fs::path> cleaned;
    {
        const std::lock_guard guard(mutex);
        if (!cleaned.insert(file).second) return;
    }
    const fs::path folder = folderOf(file);
    const std::string prefix = temporaryPrefix(file);
    const fs::path pattern = folder / pathFromUtf8(prefix + "*");
    WIN32_FIND_DATAW entry{};
    const HANDLE listing = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                            FindExSearchNameMatch, nullptr, 0);
    if (listing == INVALID_HANDLE_VALUE) return;
    const DWORD self = GetCurrentProcessId();
    do {
        if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const std::string name = utf8Of(fs::path(entry.cFileName));
        const auto pid = static_cast<DWORD>(detail::writerOf(name, prefix, MAXDWORD));
        if (pid == 0 || pid == self || isAlive(pid)) continue;
        DeleteFileW((folder / entry.cFileName).c_str());
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
}

HANDLE createTemporary(const fs::path& file, fs::path& temporaryPath) {
    static std::atomic<unsigned> counter{0};
    const std::string stem = temporaryPrefix(file) + std::to_string(GetCurrentProcessId()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = folderOf(file) / pathFromUtf8(stem + std::to_string(counter++));
        const HANDLE handle = CreateFileW(temporaryPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
    }
    return INVALID_HANDLE_VALUE;
}

// The fallback when the folder takes no new file: there is no way to make
// this atomic, so it is made as safe as the file allows.
WriteResult rewriteInPlace(const fs::path& file, std::string_view bytes) {
    Handle handle(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) return {lastErrno()};
    const FileIdentity identity = identityOfHandle(handle.get());
    // Kept to put back if the write fails half-way.
    std::string old(static_cast<std::size_t>(identity.size), '\0');
    if (!readAll(handle.get(), old)) return {lastErrno()};
    const auto restore = [&](int failure) -> WriteResult {
        if (seekTo(handle.get(), 0) && writeAll(handle.get(), old) &&
            seekTo(handle.get(), static_cast<std::int64_t>(old.size())) &&
            SetEndOfFile(handle.get())) {
            FlushFileBuffers(handle.get());
        }
        return {failure};
    };
    const auto size = static_cast<std::int64_t>(bytes.size());
    // The room first: a full disk fails here, before any old byte changes.
    if (size > static_cast<std::int64_t>(old.size()) &&
        (!seekTo(handle.get(), size) || !SetEndOfFile(handle.get()))) {
        return restore(lastErrno());
    }
    if (!seekTo(handle.get(), 0) || !writeAll(handle.get(), bytes) || !seekTo(handle.get(), size) ||
        !SetEndOfFile(handle.get()) || !FlushFileBuffers(handle.get())) {
        return restore(lastErrno());
    }
    if (!handle.close()) return {lastErrno()};
    return {0, identity.inode, true};
}

// Windows refuses to rename a file over one that someone holds open, however freely it
// was opened: another copy of the program holds the catalogue for the moment of each of
// its reads, which take no lock. Such a refusal soon passes; a file that another
// program keeps open without sharing it still fails, after a while.
bool renameOver(const fs::path& from, const fs::path& to) {
    constexpr ULONGLONG kPatienceMs = 2000;
    const ULONGLONG giveUp = GetTickCount64() + kPatienceMs;
    for (DWORD pauseMs = 1;; pauseMs = std::min<DWORD>(pauseMs * 2, 50)) {
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD failure = GetLastError();
        // A read-only file refuses the same way, and waiting will not change it.
        const DWORD attributes = GetFileAttributesW(to.c_str());
        const bool readOnly =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
        if ((failure != ERROR_ACCESS_DENIED && failure != ERROR_SHARING_VIOLATION) || readOnly ||
            GetTickCount64() >= giveUp) {
            SetLastError(failure);
            return false;
        }
        Sleep(pauseMs);
    }
}

}  // namespace

namespace detail {

int prepare(const fs::path& file, std::string_view bytes, Prepared& out) {
    out.file = file;
    const DWORD old = GetFileAttributesW(file.c_str());
    const bool hadFile = old != INVALID_FILE_ATTRIBUTES;
    if (hadFile && (old & FILE_ATTRIBUTE_DIRECTORY)) return EISDIR;
    // Marked read-only by its owner: Windows refuses to replace it, and so do we.
    if (hadFile && (old & FILE_ATTRIBUTE_READONLY)) return EACCES;
    removeStaleTemporaries(file);

    fs::path temporaryPath;
    Handle handle(createTemporary(file, temporaryPath));
    if (!handle.valid()) {
        const DWORD failure = GetLastError();
        out.inPlace = hadFile && failure == ERROR_ACCESS_DENIED;
        return out.inPlace ? 0 : win32::errnoOf(failure);
    }
    // Hidden or system, as the old file was: the rename keeps the new file's own.
    constexpr DWORD kKept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    bool ok = writeAll(handle.get(), bytes) && FlushFileBuffers(handle.get());
    const FileIdentity written = ok ? identityOfHandle(handle.get()) : FileIdentity{};
    int failure = ok ? 0 : lastErrno();
    if (!handle.close() && failure == 0) failure = lastErrno();
    if (failure == 0 && hadFile && (old & kKept) &&
        !SetFileAttributesW(temporaryPath.c_str(), old & kKept)) {
        failure = lastErrno();
    }
    if (failure != 0) {
        DeleteFileW(temporaryPath.c_str());
        return failure;
    }
    out.temporary = std::move(temporaryPath);
    out.inode = written.inode;
    return 0;
}

WriteResult commit(Prepared& prepared, std::string_view bytes) {
    if (prepared.inPlace) return rewriteInPlace(prepared.file, bytes);
    if (!renameOver(prepared.temporary, prepared.file)) return {lastErrno()};
    prepared.temporary.clear();
    return {0, prepared.inode, false};
}

void discard(const Prepared& prepared) {
    if (!prepared.temporary.empty()) DeleteFileW(prepared.temporary.c_str());
}

}  // namespace detail

FileIdentity identityOf(const fs::path& file) {
    // No access asked for, only the attributes: opens what any other program holds.
    const Handle handle(CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid()) return {};
    return identityOfHandle(handle.get());
}

FileContents readWholeFile(const fs::path& file) {
    FileContents contents;
    const Handle handle(CreateFileW(file.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
        const DWORD failure = GetLastError();
        contents.error = win32::errnoOf(failure);
        const bool missing = failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND;
        contents.status = missing ? ReadStatus::kMissing : ReadStatus::kUnreadable;
        if (!missing) {
            if (isDirectory(file)) contents.error = EISDIR;
            contents.identity = identityOf(file);
        }
        return contents;
    }
    contents.status = ReadStatus::kUnreadable;
    // A device or a pipe put where a file should be must not hold the program up.
    if (GetFileType(handle.get()) != FILE_TYPE_DISK) {
        contents.error = EINVAL;
        return contents;
    }
    contents.identity = identityOfHandle(handle.get());
    // One byte more than the size, so that the read which finds the end needs no larger
    // buffer: growing it would copy a large catalogue once more.
    contents.bytes.resize(static_cast<std::size_t>(contents.identity.size) + 1);
    if (readAll(handle.get(), contents.bytes)) {
        contents.status = ReadStatus::kRead;
    } else {
        contents.error = lastErrno();
        contents.bytes.clear();
    }
    return contents;
}

std::optional<fs::path> resolveForWriting(const fs::path& file) {
    std::error_code failure;
    if (!fs::is_symlink(fs::symlink_status(file, failure))) return file;
    fs::path resolved = fs::canonical(file, failure);
    if (failure) return std::nullopt;
    return resolved;
}

FolderLock::FolderLock(const fs::path& folder, Mode mode) {
    const fs::path lockFile = folder / kLockFileName;
    HANDLE handle = CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
        // A folder that takes no new file may still hold the lock file of its owner.
        handle = CreateFileW(lockFile.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            // Its files may still be rewritten in place, without protection from a
            // second program, as on a file system without locks.
            ok_ = isDirectory(folder);
            if (!ok_) error_ = EACCES;
            return;
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        error_ = isDirectory(folder) ? lastErrno() : ENOENT;
        return;
    }
    handle_ = handle;
    ok_ = true;
    OVERLAPPED whole{};
    const DWORD flags = mode == Mode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    // Waits for the other holders. A file system without locks still gets the
    // write, only without protection from a second program.
    LockFileEx(handle, flags, 0, MAXDWORD, MAXDWORD, &whole);
}

FolderLock::~FolderLock() {
    if (handle_) {
        CloseHandle(static_cast<HANDLE>(handle_));  // releases the lock
    }
}

}  // namespace tovrin::platform::fileio
