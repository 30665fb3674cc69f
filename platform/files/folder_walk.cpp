/*
 * Lists the files under a folder tree whose names match wildcard patterns, on POSIX systems, and
 * orders names with digit runs read as numbers. walkMatches checks the root with stat and passes
 * it to a Walker. The Walker reads each folder with readdir, keeps the regular files that
 * matchesAnyPattern accepts, sorts files and subfolders with naturalLess, reports the files
 * through onMatch, then recurses into each subfolder. The only state kept across folders is the
 * Walker's set of device and inode pairs. The optional stop flag is checked between entries and
 * between callbacks.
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

// Only ASCII A to Z are folded, so the bytes of accented UTF-8 letters still differ by case.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// -1, 0 or 1, ignoring case and reading digit runs as numbers.
int naturalCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei])) ++ei;
            while (ej < b.size() && isDigit(b[ej])) ++ej;
            // Leading zeros are skipped, but the last digit of a run is kept, so "000" compares as
            // "0" and "007" ties with "7".
            std::size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0') ++si;
            while (sj + 1 < ej && b[sj] == '0') ++sj;
            // With leading zeros gone, a longer run is a larger number: "Disc 2" against "Disc 10"
            // compares "2" with "10", lengths 1 and 2, and gives -1. Runs of equal length are
            // compared digit by digit, so no run length can overflow.
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            if (const int c = a.substr(si, ei - si).compare(b.substr(sj, ej - sj)); c != 0)
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        const char ca = lower(a[i]), cb = lower(b[j]);
        if (ca != cb)
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
        ++i;
        ++j;
    }
    // When one name is a prefix of the other, the shorter sorts first.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    // back() requires a non-empty folder, which walkMatches ensures. With an empty name this gives
    // the folder with one trailing slash: "/games" becomes "/games/", and "/" stays "/".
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
        // A folder reached a second time through a link returns true, so the walk goes on without
        // listing it again; this ends link loops.
        if (!visited_.insert({info.st_dev, info.st_ino}).second) return true;
        DIR* dir = opendir(folder.c_str());
        if (!dir) return true;  // unreadable: passed over
        std::vector<std::string> files, folders;
        const int fd = dirfd(dir);
        while (const dirent* entry = readdir(dir)) {
            // Breaking out, rather than returning here, lets closedir run before the false result.
            if (stopped()) break;
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            unsigned char type = entry->d_type;
            // Some file systems leave d_type unknown. fstatat with flags 0 follows links and
            // resolves the name relative to this folder's descriptor.
            if (type == DT_LNK || type == DT_UNKNOWN) {
                struct stat target {};
                // A link that leads nowhere, or a file gone meanwhile, is no match.
                if (fstatat(fd, entry->d_name, &target, 0) != 0) continue;
                // Sockets, FIFOs and devices get type 0 and are dropped.
                type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : 0;
            }
            if (type == DT_DIR)
                folders.emplace_back(name);
            else if (type == DT_REG && matchesAnyPattern(name, patterns_))
                files.emplace_back(name);
        }
        closedir(dir);
        if (stopped()) return false;

        std::sort(files.begin(), files.end(), naturalLess);
        std::sort(folders.begin(), folders.end(), naturalLess);
        const std::string found = joinPath(folder, "");
        for (const std::string& name : files) {
            // A false from the callback ends the whole walk, and walkMatches reports it as
            // Stopped.
            if (stopped() || !onMatch_(found, name)) return false;
        }
        for (const std::string& name : folders) {
            const std::string path = joinPath(folder, name);
            struct stat sub {};
            // stat on the full path gives the device and inode of whatever a link points to now. A
            // subfolder removed since the listing is skipped.
            if (stat(path.c_str(), &sub) != 0 || !S_ISDIR(sub.st_mode)) continue;
            if (!walk(path, sub)) return false;
        }
        return !stopped();
    }

private:
    // A relaxed load is enough, because the flag only asks the walk to stop and orders no other
    // data.
    bool stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

    // These are held by reference, so the Walker must not outlive the arguments given to
    // walkMatches.
    const std::vector<std::string>& patterns_;
    const std::function<bool(const std::string&, const std::string&)>& onMatch_;
    const std::atomic<bool>* stop_;
    std::set<std::pair<dev_t, ino_t>> visited_;
};

}  // namespace

std::vector<std::string> splitPatterns(std::string_view patterns) {
    std::vector<std::string> out;
    // "*.bin; ;*.iso;" gives "*.bin" and "*.iso": the blank piece is dropped, and the trailing ';'
    // leaves nothing to split. Empty input gives an empty list, and no name matches an empty list.
    while (!patterns.empty()) {
        const auto semi = patterns.find(';');
        const std::string_view one = trimmed(patterns.substr(0, semi));
        if (!one.empty()) out.emplace_back(one);
        if (semi == std::string_view::npos) break;
        patterns.remove_prefix(semi + 1);
    }
    return out;
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
    // Greedy match with one backtrack point for the last '*': linear for patterns like *.bin.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        // Tracing "GAME.BIN" against "*.bin": the '*' sets starP to 0. Each mismatch on '.'
        // retries with the star taking one more letter, until n reaches the '.' at index 4 and
        // ".BIN" matches ".bin" without regard to case.
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool matchesAnyPattern(std::string_view name, const std::vector<std::string>& patterns) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [name](const std::string& p) { return matchesPattern(name, p); });
}

bool naturalLess(std::string_view a, std::string_view b) {
    const int c = naturalCompare(a, b);
    // Names that differ only in case fall back to byte order, so "GAME.BIN" sorts before
    // "game.bin".
    return c != 0 ? c < 0 : a < b;
}

WalkResult walkMatches(const std::string& folder, const std::vector<std::string>& patterns,
                       const std::function<bool(const std::string&, const std::string&)>& onMatch,
                       const std::atomic<bool>* stop) {
    struct stat info {};
    // stat follows links, so a root given as a link to a folder is walked. An empty path or a file
    // gives FolderMissing.
    if (folder.empty() || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return WalkResult::FolderMissing;
    Walker walker(patterns, onMatch, stop);
    return walker.walk(folder, info) ? WalkResult::Completed : WalkResult::Stopped;
}

}  // namespace tovrin::platform
