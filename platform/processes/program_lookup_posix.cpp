/*
 * Finds the file to execute for a program name on POSIX systems. A name with '/' is inspected as
 * given; a bare name is tried in the application folder, then in each absolute entry of the search
 * path, and the first executable regular file wins. A file found but not executable is kept only
 * until something executable turns up, so callers can tell "cannot run" from "missing". The search
 * path is PATH, or the system default from confstr when PATH is unset.
 */
#include "platform/processes/program_lookup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tovrin::platform {

namespace {

enum class FileKind { Missing, NotExecutable, Executable };

FileKind inspect(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a program is judged by its target, and a dangling link
    // counts as missing.
    if (::stat(path.c_str(), &st) != 0) {
        return FileKind::Missing;
    }
    // Directories and other non-regular files are never executable here, whatever their mode bits
    // say; access checks execute permission for the real user.
    if (!S_ISREG(st.st_mode) || ::access(path.c_str(), X_OK) != 0) {
        return FileKind::NotExecutable;
    }
    return FileKind::Executable;
}

std::vector<std::string> searchFolders(const std::string& searchPath) {
    std::vector<std::string> folders;
    std::string::size_type start = 0;
    // "/usr/bin::bin:/opt" keeps "/usr/bin" and "/opt", passing over the empty entry and "bin".
    for (;;) {
        const auto end = searchPath.find(':', start);
        // On the last entry end is npos, and the oversized length simply takes the rest of the
        // string.
        std::string folder = searchPath.substr(start, end - start);
        // An empty or relative entry would mean the current folder; a launcher must
        // not pick up whatever program lies in the folder it was started from.
        if (folder.starts_with('/')) {
            folders.push_back(std::move(folder));
        }
        if (end == std::string::npos) {
            return folders;
        }
        start = end + 1;
    }
}

ProgramLookup findIn(const std::string& program, const std::vector<std::string>& folders) {
    using Outcome = ProgramLookup::Outcome;
    ProgramLookup result{Outcome::NotFound, {}};
    for (const auto& folder : folders) {
        const std::string candidate = folder + "/" + program;
        switch (inspect(candidate)) {
            case FileKind::Executable:
                return {Outcome::Found, candidate};
            case FileKind::NotExecutable:
                // Only the first non-executable candidate is remembered, and the loop keeps going,
                // so a later executable one still wins.
                if (result.outcome == Outcome::NotFound) {
                    result = {Outcome::NotExecutable, candidate};
                }
                break;
            case FileKind::Missing:
                break;
        }
    }
    return result;
}

}  // namespace

ProgramLookup findProgram(const std::string& program, const std::string& applicationFolder,
                          const std::string& searchPath) {
    using Outcome = ProgramLookup::Outcome;
    if (program.empty()) {
        return {Outcome::NotFound, {}};
    }
    // A name with a slash, such as "./tool", is taken relative to the current folder and never
    // searched for.
    if (program.find('/') != std::string::npos) {
        switch (inspect(program)) {
            case FileKind::Executable:
                return {Outcome::Found, program};
            case FileKind::NotExecutable:
                return {Outcome::NotExecutable, program};
            case FileKind::Missing:
                return {Outcome::NotFound, {}};
        }
    }
    // The application folder comes first, so a program beside ours shadows one of the same name on
    // the search path.
    std::vector<std::string> folders{applicationFolder};
    for (std::string& folder : searchFolders(searchPath)) folders.push_back(std::move(folder));
    return findIn(program, folders);
}

ProgramLookup findOnSearchPath(const std::string& program, const std::string& searchPath) {
    if (program.empty() || program.find('/') != std::string::npos) {
        return {ProgramLookup::Outcome::NotFound, {}};
    }
    return findIn(program, searchFolders(searchPath));
}

std::string currentSearchPath() {
    if (const char* path = std::getenv("PATH")) {
        return path;
    }
    // confstr's size counts the terminating NUL, which the resize drops; a size of 0 leaves the
    // path empty.
    const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
    std::string path(size, '\0');
    if (size > 0) {
        ::confstr(_CS_PATH, path.data(), size);
        path.resize(size - 1);
    }
    return path;
}

}  // namespace tovrin::platform
