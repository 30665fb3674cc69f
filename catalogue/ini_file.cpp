#include "catalogue/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

namespace tovrin::ini {
namespace {

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileIdentity identityFromStat(const struct stat& info) {
    return {true,
            info.st_dev,
            info.st_ino,
            info.st_size,
            nanoseconds(info.st_mtim),
            nanoseconds(info.st_ctim)};
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens a new, empty temporary file beside path. The name starts with a dot so
// a folder listing hides it in the rare case a crash leaves it behind.
int createTemporary(const std::string& path, std::string& temporaryPath) {
    static std::atomic<unsigned> counter{0};
    const std::string stem =
        folderOf(path) + "/." + baseNameOf(path) + ".tmp-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = stem + std::to_string(counter++);
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

FileIdentity identityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return identityFromStat(info);
}

FileContents readWholeFile(const std::string& path) {
    FileContents contents;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        contents.status =
            errno == ENOENT || errno == ENOTDIR ? ReadStatus::kMissing : ReadStatus::kUnreadable;
        if (contents.status == ReadStatus::kUnreadable) contents.identity = identityOf(path);
        return contents;
    }
    struct stat info {};
    contents.status = ReadStatus::kUnreadable;
    if (::fstat(fd, &info) == 0) {
        contents.identity = identityFromStat(info);
        if (S_ISREG(info.st_mode)) {
            contents.bytes.resize(static_cast<std::size_t>(info.st_size));
            std::size_t filled = 0;
            bool failed = false;
            // The size is only a hint: read until the end, however far it is.
            for (;;) {
                if (filled == contents.bytes.size()) contents.bytes.resize(filled + 4096);
                const ssize_t got =
                    ::read(fd, contents.bytes.data() + filled, contents.bytes.size() - filled);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) {
                    failed = got < 0;
                    break;
                }
                filled += static_cast<std::size_t>(got);
            }
            contents.bytes.resize(filled);
            if (!failed) contents.status = ReadStatus::kRead;
        }
    }
    ::close(fd);
    if (contents.status != ReadStatus::kRead) contents.bytes.clear();
    return contents;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::optional<std::string> resolveForWriting(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
    return std::string(resolved);
}

std::optional<ino_t> replaceFile(const std::string& path, std::string_view bytes, int folderFd) {
    struct stat old {};
    const bool hadFile = ::stat(path.c_str(), &old) == 0;
    if (hadFile && !S_ISREG(old.st_mode)) return std::nullopt;

    std::string temporaryPath;
    const int fd = createTemporary(path, temporaryPath);
    if (fd < 0) return std::nullopt;
    bool ok = true;
    if (hadFile) {
        // The owner first: changing it may clear the set-id bits the mode restores.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only root may give a file away; anyone else keeps the file as theirs.
        }
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    struct stat written {};
    ok = ok && writeAll(fd, bytes) && ::fsync(fd) == 0 && ::fstat(fd, &written) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporaryPath.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporaryPath.c_str());
        return std::nullopt;
    }
    // The new name must reach the disk too; the data is already in place, so a
    // failure here is no reason to report the write as lost.
    if (folderFd >= 0) ::fsync(folderFd);
    return written.st_ino;
}

FolderLock::FolderLock(const std::string& folder) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    // A file system without flock() support still gets the write, only without
    // protection from a second program.
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::int64_t realTimeNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

}  // namespace tovrin::ini
