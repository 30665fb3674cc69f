/*
 * Reads whole files, replaces files through a temporary file and a rename, and holds flock locks.
 * Both file functions report failure through an optional French message built from errno. FileLock
 * keeps its descriptor open for its lifetime, since closing it is what releases the lock.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tovrin::platform::fileio {

namespace {

// A null error pointer means the caller wants no message, so it is dropped.
void setError(std::string* error, const std::string& message) {
    if (error) {
        *error = message;
    }
}

// Shape: "Impossible de lire le fichier <path> : <strerror text>".
std::string describe(const std::string& what, const std::filesystem::path& file, int errorNumber) {
    return what + " " + file.string() + " : " + std::strerror(errorNumber);
}

// write may store fewer bytes than asked, so the loop resends the rest. EINTR is retried; any
// other error, or a zero return, fails with errno left for the caller.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        setError(error, describe("Impossible de lire le fichier", file, errno));
        return std::nullopt;
    }
    // Reads up to end of file. Reaching the end is not an error, so only bad() is checked, and an
    // empty file gives an empty string.
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) {
        setError(error, describe("Impossible de lire le fichier", file, errno));
        return std::nullopt;
    }
    return bytes;
}

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string* error) {
    // mkostemp replaces the six X's. The file sits in the same folder, so rename stays on one file
    // system.
    std::string temporary = file.string() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, describe("Impossible d'écrire le fichier", file, errno));
        return false;
    }
    // mkostemp makes a private file; keep the mode of the file replaced, or
    // give a new one the usual 0644.
    struct stat existing {};
    const mode_t mode = ::stat(file.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved before close, which may overwrite errno.
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), file.c_str()) != 0) {
        // When writing and closing succeeded, errno belongs to rename; otherwise the saved write
        // error is the cause.
        const int failure = written && closed ? errno : writeError;
        ::unlink(temporary.c_str());
        setError(error, describe("Impossible d'écrire le fichier", file, failure));
        return false;
    }
    // The rename itself must reach the disk for the new file to survive a crash.
    const auto folder =
        file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or synced does not fail the write.
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

FileLock::FileLock(const std::filesystem::path& lockFile, Mode mode) {
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error_ = describe("Impossible de verrouiller", lockFile, errno);
        return;
    }
    const int operation = mode == Mode::Shared ? LOCK_SH : LOCK_EX;
    // Blocks until the lock is granted; EINTR restarts the wait.
    while (::flock(fd_, operation) != 0) {
        if (errno != EINTR) {
            error_ = describe("Impossible de verrouiller", lockFile, errno);
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        ::close(fd_);  // releases the lock
    }
}

}  // namespace tovrin::platform::fileio
