/*
 * Reads a process table laid out as one numbered folder per process under a given root.
 * listProcesses fills each entry's names from its exe link and first command-line argument, lets
 * the optional filter reject it, and only then reads the state and start time from stat and the
 * real uid from status. A process whose stat or status cannot be read is dropped as ended.
 * isRunning rereads stat for one id and compares the start time, so a process that later took the
 * same number is not taken for the first one.
 */
#include "platform/processes/process_table_posix.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "platform/files/file_io.h"
#include "platform/files/utf8_path.h"

namespace tovrin::platform::proc {

namespace {

// A process that ends between the opening of one of its files and the reading
// fails the read (ESRCH): it is then passed over, as one that ended before.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    return fileio::readWholeFile(path, nullptr);
}

// Only names made wholly of digits are process folders; ".", ".." and "self" give nothing. The cap
// is checked before each new digit, so the long stays near 10^9 at most: "123456789012" is
// rejected at its tenth digit, since 123456789 is already above the cap.
std::optional<pid_t> pidFromName(const char* name) {
    if (*name == '\0') {
        return std::nullopt;
    }
    long value = 0;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || value > 100'000'000) {
            return std::nullopt;
        }
        value = value * 10 + (*c - '0');
    }
    return static_cast<pid_t>(value);
}

struct StatFields {
    char state = '?';
    unsigned long long startTime = 0;
};

// The command name in /proc/<pid>/stat may hold blanks and parentheses,
// so the fields are counted from the last ')'.
std::optional<StatFields> readStat(const std::filesystem::path& dir) {
    const auto text = readFile(dir / "stat");
    if (!text) {
        return std::nullopt;
    }
    // For "42 (a) b) S 1 ..." the last ')' is the one after "b", so the state read next is 'S'
    // whatever the name holds.
    const auto close = text->rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(text->substr(close + 1));
    StatFields stat;
    fields >> stat.state;
    std::string skipped;
    // state is field 3 and starttime field 22 of stat(5)
    for (int field = 4; field < 22 && fields; ++field) {
        fields >> skipped;
    }
    fields >> stat.startTime;
    // A stat too short to reach field 22 leaves the stream failed, and the process is then treated
    // as unreadable.
    if (!fields) {
        return std::nullopt;
    }
    return stat;
}

std::optional<uid_t> readRealUid(const std::filesystem::path& dir) {
    const auto text = readFile(dir / "status");
    if (!text) {
        return std::nullopt;
    }
    const auto pos = text->find("\nUid:");
    if (pos == std::string::npos) {
        return std::nullopt;
    }
    // Skipping the five characters of "\nUid:" leaves the real uid as the first number on the
    // line, before the effective, saved and filesystem ones.
    std::istringstream line(text->substr(pos + 5));
    unsigned long uid = 0;
    if (!(line >> uid)) {
        return std::nullopt;
    }
    return static_cast<uid_t>(uid);
}

std::string readExeName(const std::filesystem::path& dir) {
    std::error_code error;
    std::string target = utf8Of(std::filesystem::read_symlink(dir / "exe", error));
    // An exe link that cannot be read, such as another user's process, leaves the name empty; the
    // argv[0] name may still identify it.
    if (error) {
        return {};
    }
    constexpr std::string_view kDeletedMark = " (deleted)";
    // The kernel appends this mark to the link of an executable whose file was removed; dropping
    // it keeps the base name comparable.
    if (target.ends_with(kDeletedMark)) {
        target.resize(target.size() - kDeletedMark.size());
    }
    return baseNameOf(target);
}

std::string readArgv0Name(const std::filesystem::path& dir) {
    const auto text = readFile(dir / "cmdline");
    if (!text) {
        return {};
    }
    // The arguments are separated by NUL bytes, so the text up to the first one is argv[0];
    // without any NUL the whole text is taken, and an empty cmdline gives an empty name.
    return baseNameOf(text->substr(0, text->find('\0')));
}

}  // namespace

std::string baseNameOf(const std::string& path) {
    // "C:\\Games\\epsxe.exe" gives "epsxe.exe"; a name without separators is returned as it is,
    // and one ending in a separator gives an empty name.
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<ProcessInfo> listProcesses(const std::filesystem::path& procRoot,
                                       const std::function<bool(const ProcessInfo&)>& named) {
    // The folder is closed by closedir on every way out of the loop, including a throw from the
    // filter.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(procRoot.c_str()), &::closedir);
    if (!dir) {
        throw std::runtime_error("Impossible de lire la liste des processus (" + utf8Of(procRoot) +
                                 ") : " + std::strerror(errno));
    }
    std::vector<ProcessInfo> processes;
    while (const dirent* entry = ::readdir(dir.get())) {
        const auto pid = pidFromName(entry->d_name);
        if (!pid) {
            continue;
        }
        const auto path = procRoot / entry->d_name;
        ProcessInfo info;
        info.exeName = readExeName(path);
        info.argv0Name = readArgv0Name(path);
        // The names first: of a hundred processes, one or two are looked at further.
        if (named && !named(info)) {
            continue;
        }
        const auto stat = readStat(path);
        const auto uid = readRealUid(path);
        if (!stat || !uid) {
            continue;  // ended while we looked
        }
        // The pid is paired with its start time so that later checks can tell this process from a
        // newer one with the same number.
        info.id = {*pid, stat->startTime};
        info.state = stat->state;
        info.realUid = *uid;
        processes.push_back(std::move(info));
    }
    return processes;
}

bool isRunning(const std::filesystem::path& procRoot, const ProcessId& id) {
    const auto stat = readStat(procRoot / std::to_string(id.pid));
    // 'Z' and 'X' are processes that have ended but are still listed; a different start time means
    // the number now belongs to another process.
    return stat && stat->startTime == id.startTime && stat->state != 'Z' && stat->state != 'X';
}

}  // namespace tovrin::platform::proc
