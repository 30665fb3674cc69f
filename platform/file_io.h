#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tovrin::platform::fileio {

// The whole file, or nullopt with a French reason in *error.
std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string* error);

// Never leaves a half-written file: the bytes go to a temporary file in the
// same folder, reach the disk, and only then replace the old file.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string* error);

// An advisory lock (flock) on a file, held for the object's lifetime.
class FileLock {
public:
    enum class Mode { Shared, Exclusive };
    // Creates the lock file if needed; ok() tells whether the lock is held.
    FileLock(const std::filesystem::path& lockFile, Mode mode);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace tovrin::platform::fileio
