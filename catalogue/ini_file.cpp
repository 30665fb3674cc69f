#include "catalogue/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

std::int64_t realTimeNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

namespace {
std::atomic<Clock> chosenClock{nullptr};
}  // namespace

void setClock(Clock clock) {
    chosenClock = clock;
}

std::int64_t clockNs() {
    const Clock clock = chosenClock;
    return clock ? clock() : realTimeNs();
}

}  // namespace tovrin::ini
