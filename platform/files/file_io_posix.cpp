#include "platform/files/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <set>
#include <utility>

#include "platform/files/file_io_common.h"
#include "platform/files/utf8_path.h"

namespace tovrin::platform::fileio {

namespace {

namespace fs = std::filesystem;
using detail::Prepared;
using detail::temporaryPrefix;

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileIdentity identityFromStat(const struct stat& info) {
    return {true,
            static_cast<std::uint64_t>(info.st_dev),
            static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            nanoseconds(info.st_mtim),
            nanoseconds(info.st_ctim)};
}

bool writeAllAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

bool readAllAt(int fd, std::string& bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) errno = EIO;  // the file shrank under us
            return false;
        }
        filled += static_cast<std::size_t>(n);
    }
    return true;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // close() is where some file systems report a failed write.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// A writer that is killed between making its temporary file and renaming it
// leaves the file behind. Callers hold the folder lock, so every cooperating
// writer is either done or dead; a file whose process is gone is surely
// stale. A live process (even one reusing a dead writer's id) keeps its file.
void removeStaleTemporaries(const fs::path& file) {
    static std::mutex mutex;
    static std::set<fs::path> cleaned;
    static pid_t cleaner = 0;
    {
        const std::lock_guard guard(mutex);
        // A forked child is a writer of its own, whose parent may die first.
        if (cleaner != ::getpid()) {
            cleaned.clear();
            cleaner = ::getpid();
        }
        if (!cleaned.insert(file).second) return;
    }
    const fs::path folder = folderOf(file);
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    const std::string prefix = temporaryPrefix(file);
    while (const dirent* entry = ::readdir(listing)) {
        const auto pid = static_cast<pid_t>(
            detail::writerOf(entry->d_name, prefix, std::numeric_limits<pid_t>::max()));
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat info {};
        if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

int createTemporary(const fs::path& file, std::string& temporaryPath) {
    static std::atomic<unsigned> counter{0};
    // Kept in the system's own spelling: the name goes straight to open() and unlink().
    const std::string stem = (folderOf(file) / pathFromUtf8(temporaryPrefix(file))).native() +
                             std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = stem + std::to_string(counter++);
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void syncFolder(const fs::path& file) {
    // The new name must reach the disk too; the data is already in place, so
    // a failure here is no reason to report the write as lost.
    const int folderFd = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

// The fallback when the folder takes no new file: there is no way to make
// this atomic, so it is made as safe as the file allows.
WriteResult rewriteInPlace(const fs::path& file, std::string_view bytes) {
    Descriptor fd(::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) return {errno};
    if (!S_ISREG(info.st_mode)) return {EINVAL};
    // Kept to put back if the write fails half-way.
    std::string old(static_cast<std::size_t>(info.st_size), '\0');
    if (!readAllAt(fd.get(), old)) return {errno};
    const auto restore = [&](int failure) -> WriteResult {
        writeAllAt(fd.get(), old, 0);
        if (::ftruncate(fd.get(), info.st_size) == 0) ::fsync(fd.get());
        return {failure};
    };
    const auto size = static_cast<off_t>(bytes.size());
    if (size > info.st_size) {
        const int reserved = ::posix_fallocate(fd.get(), 0, size);
        if (reserved != 0) return restore(reserved);
    }
    if (!writeAllAt(fd.get(), bytes, 0) || ::ftruncate(fd.get(), size) != 0 ||
        ::fsync(fd.get()) != 0) {
        return restore(errno);
    }
    if (!fd.close()) return {errno};
    return {0, static_cast<std::uint64_t>(info.st_ino), true};
}

}  // namespace

namespace detail {

int prepare(const fs::path& file, std::string_view bytes, Prepared& out) {
    out.file = file;
    struct stat old {};
    const bool hadFile = ::stat(file.c_str(), &old) == 0;
    if (hadFile && !S_ISREG(old.st_mode)) return S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    removeStaleTemporaries(file);

    std::string temporaryPath;
    Descriptor fd(createTemporary(file, temporaryPath));
    if (fd.get() < 0) {
        const int failure = errno;
        out.inPlace = hadFile && (failure == EACCES || failure == EPERM);
        return out.inPlace ? 0 : failure;
    }
    bool ok = true;
    if (hadFile) {
        // The owner first: changing it may clear the set-id bits the mode restores.
        if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
            // Only root may give a file away; anyone else keeps the file as theirs.
        }
        ok = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    }
    struct stat written {};
    ok = ok && writeAllAt(fd.get(), bytes, 0) && ::fsync(fd.get()) == 0 &&
         ::fstat(fd.get(), &written) == 0;
    int failure = ok ? 0 : errno;
    if (!fd.close() && failure == 0) failure = errno ? errno : EIO;
    if (failure != 0) {
        ::unlink(temporaryPath.c_str());
        return failure;
    }
    out.temporary = std::move(temporaryPath);
    out.inode = static_cast<std::uint64_t>(written.st_ino);
    return 0;
}

WriteResult commit(Prepared& prepared, std::string_view bytes) {
    if (prepared.inPlace) return rewriteInPlace(prepared.file, bytes);
    if (::rename(prepared.temporary.c_str(), prepared.file.c_str()) != 0) return {errno};
    prepared.temporary.clear();
    syncFolder(prepared.file);
    return {0, prepared.inode, false};
}

void discard(const Prepared& prepared) {
    if (!prepared.temporary.empty()) ::unlink(prepared.temporary.c_str());
}

}  // namespace detail

FileIdentity identityOf(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};
    return identityFromStat(info);
}

FileContents readWholeFile(const fs::path& file) {
    FileContents contents;
    // O_NONBLOCK: a pipe put where a file should be must not hold the program up.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        contents.error = errno;
        contents.status = contents.error == ENOENT || contents.error == ENOTDIR
                              ? ReadStatus::kMissing
                              : ReadStatus::kUnreadable;
        if (contents.status == ReadStatus::kUnreadable) contents.identity = identityOf(file);
        return contents;
    }
    struct stat info {};
    contents.status = ReadStatus::kUnreadable;
    if (::fstat(fd, &info) != 0) {
        contents.error = errno;
    } else {
        contents.identity = identityFromStat(info);
        if (!S_ISREG(info.st_mode)) {
            contents.error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        } else {
            // One byte more than the size, so that the read which finds the end needs no
            // larger buffer: growing it would copy a large catalogue once more.
            contents.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
            std::size_t filled = 0;
            // The size is only a hint: read until the end, however far it is.
            for (;;) {
                if (filled == contents.bytes.size()) contents.bytes.resize(filled + 4096);
                const ssize_t got =
                    ::read(fd, contents.bytes.data() + filled, contents.bytes.size() - filled);
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) contents.error = errno;
                if (got <= 0) break;
                filled += static_cast<std::size_t>(got);
            }
            contents.bytes.resize(filled);
            if (contents.error == 0) contents.status = ReadStatus::kRead;
        }
    }
    ::close(fd);
    if (contents.status != ReadStatus::kRead) contents.bytes.clear();
    return contents;
}

std::optional<fs::path> resolveForWriting(const fs::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return file;
    char resolved[PATH_MAX];
    if (::realpath(file.c_str(), resolved) == nullptr) return std::nullopt;
    return fs::path(resolved);
}

FolderLock::FolderLock(const fs::path& folder, Mode mode) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    // A file system without flock() still gets the write, only without
    // protection from a second program.
    const int operation = mode == Mode::Shared ? LOCK_SH : LOCK_EX;
    while (::flock(fd_, operation) != 0 && errno == EINTR) {
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);  // releases the lock
    }
}

}  // namespace tovrin::platform::fileio
