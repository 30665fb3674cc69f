/*
 * Walks a POSIX folder tree and reports the files whose names match the patterns. walkMatches
 * stats the root and starts a Walker. For each folder, the Walker collects names from readdir,
 * resolves links and unknown types with fstatat, sorts with naturalLess, calls onMatch for each
 * file, then recurses into the subfolders. The set of device and inode pairs spans the whole walk
 * and stops any folder from being entered twice.
 */
#include "platform/files/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

namespace tovrin::platform {

namespace {

// The folder must not be empty. An empty name yields the folder with a trailing '/', which is the
// form onMatch receives.
std::string joinPath(const std::string& folder, const std::string& name) {
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

class Walker {
public:
    Walker(const std::vector<std::string>& patterns,
           const std::function<bool(const std::string&, const std::string&)>& onMatch,
           const std::atomic<bool>* stop)
        : patterns_(patterns), onMatch_(onMatch), stop_(stop) {}

    // False once the walk was stopped.
    bool walk(const std::string& folder, const struct stat& info) {
        // A repeat visit returns true, which is not a stop, so the caller carries on with its
        // remaining subfolders.
        if (!visited_.insert({info.st_dev, info.st_ino}).second) return true;
        DIR* dir = opendir(folder.c_str());
        // Returning true lets an unreadable folder be skipped without ending the walk.
        if (!dir) return true;  // unreadable: passed over
        std::vector<std::string> files, folders;
        const int fd = dirfd(dir);
        while (const dirent* entry = readdir(dir)) {
            if (stopped()) break;
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            unsigned char type = entry->d_type;
            // DT_UNKNOWN arrives from file systems that do not fill d_type. fstatat without
            // AT_SYMLINK_NOFOLLOW reports on the link's target.
            if (type == DT_LNK || type == DT_UNKNOWN) {
                struct stat target {};
                // A link that leads nowhere, or a file gone meanwhile, is no match.
                if (fstatat(fd, entry->d_name, &target, 0) != 0) continue;
                // Any other kind gets type 0 and is neither listed nor matched.
                type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : 0;
            }
            if (type == DT_DIR)
                folders.emplace_back(name);
            else if (type == DT_REG && matchesAnyPattern(name, patterns_))
                files.emplace_back(name);
        }
        closedir(dir);
        // This check also catches a stop that arrived after the last entry was read.
        if (stopped()) return false;

        std::sort(files.begin(), files.end(), naturalLess);
        std::sort(folders.begin(), folders.end(), naturalLess);
        // Computed once, so every file in this folder is reported with the same prefix.
        const std::string found = joinPath(folder, "");
        for (const std::string& name : files) {
            if (stopped() || !onMatch_(found, name)) return false;
        }
        for (const std::string& name : folders) {
            const std::string path = joinPath(folder, name);
            struct stat sub {};
            // stat follows links again here to get the target's identity for the visited set. An
            // entry that vanished, or no longer leads to a folder, is skipped.
            if (stat(path.c_str(), &sub) != 0 || !S_ISDIR(sub.st_mode)) continue;
            if (!walk(path, sub)) return false;
        }
        return !stopped();
    }

private:
    bool stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

    const std::vector<std::string>& patterns_;
    const std::function<bool(const std::string&, const std::string&)>& onMatch_;
    const std::atomic<bool>* stop_;
    // Keyed on device and inode, so two paths to the same folder collide.
    std::set<std::pair<dev_t, ino_t>> visited_;
};

}  // namespace

WalkResult walkMatches(const std::string& folder, const std::vector<std::string>& patterns,
                       const std::function<bool(const std::string&, const std::string&)>& onMatch,
                       const std::atomic<bool>* stop) {
    struct stat info {};
    // An empty folder string is rejected first, since joinPath would read back() from it.
    if (folder.empty() || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return WalkResult::FolderMissing;
    Walker walker(patterns, onMatch, stop);
    return walker.walk(folder, info) ? WalkResult::Completed : WalkResult::Stopped;
}

}  // namespace tovrin::platform
