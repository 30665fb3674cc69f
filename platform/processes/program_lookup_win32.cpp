/*
 * Finds the file to execute for a program name on Windows along the same lines as the POSIX
 * lookup. A name holding a slash, backslash or drive colon is inspected as given; a bare name gets
 * ".exe" when it has no extension and is tried in the application folder, then in each absolute
 * ';'-separated PATH entry. Only existence is checked, any non-directory counting as executable,
 * so a file that cannot run fails only when CreateProcess is called. Paths go through wide strings
 * and come back as UTF-8.
 */
#include "platform/processes/program_lookup.h"

#include <windows.h>

#include <filesystem>
#include <vector>

#include "platform/files/utf8_path.h"
#include "platform/text/wide_text.h"

namespace tovrin::platform {

namespace {

namespace fs = std::filesystem;

enum class FileKind { Missing, NotExecutable, Executable };

// Windows runs any file CreateProcess can load; whether it can, only the start tells.
FileKind inspect(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
    // A folder named like the program is the only case reported as not executable.
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::NotExecutable : FileKind::Executable;
}

bool hasFolder(const std::string& program) {
    // The colon counts as well, so "C:tool" names a file on a drive and is not searched for.
    return program.find_first_of("\\/:") != std::string::npos;
}

std::vector<std::string> searchFolders(const std::string& searchPath) {
    std::vector<std::string> folders;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = searchPath.find(';', start);
        // On the last entry end is npos, and the oversized length takes the rest of the string.
        std::string folder = searchPath.substr(start, end - start);
        // A relative entry names the current folder, which is never searched.
        if (pathFromUtf8(folder).is_absolute()) folders.push_back(std::move(folder));
        if (end == std::string::npos) return folders;
        start = end + 1;
    }
}

// As CreateProcess looks a bare name up: ".exe" added when it has no extension.
fs::path fileName(const std::string& program) {
    fs::path name = pathFromUtf8(program);
    // "tool" becomes "tool.exe", while "tool.bat" and "my.tool" stay as they are, each already
    // having an extension.
    if (!name.has_extension()) name += L".exe";
    return name;
}

ProgramLookup findIn(const std::string& program, const std::vector<std::string>& folders) {
    const fs::path name = fileName(program);
    ProgramLookup lookup;
    for (const std::string& folder : folders) {
        const fs::path candidate = pathFromUtf8(folder) / name;
        switch (inspect(candidate)) {
            case FileKind::Executable:
                return {ProgramLookup::Outcome::Found, utf8Of(candidate)};
            case FileKind::NotExecutable:
                // As on POSIX, only the first folder hit is remembered, and a later executable
                // candidate still wins.
                if (lookup.outcome == ProgramLookup::Outcome::NotFound) {
                    lookup = {ProgramLookup::Outcome::NotExecutable, utf8Of(candidate)};
                }
                break;
            case FileKind::Missing:
                break;
        }
    }
    return lookup;
}

}  // namespace

ProgramLookup findProgram(const std::string& program, const std::string& applicationFolder,
                          const std::string& searchPath) {
    if (program.empty()) return {ProgramLookup::Outcome::NotFound, {}};
    if (hasFolder(program)) {
        switch (inspect(pathFromUtf8(program))) {
            case FileKind::Executable:
                // The name is returned as the caller wrote it, not converted to an absolute path.
                return {ProgramLookup::Outcome::Found, program};
            case FileKind::NotExecutable:
                return {ProgramLookup::Outcome::NotExecutable, program};
            case FileKind::Missing:
                return {ProgramLookup::Outcome::NotFound, {}};
        }
    }
    std::vector<std::string> folders{applicationFolder};
    for (std::string& folder : searchFolders(searchPath)) folders.push_back(std::move(folder));
    return findIn(program, folders);
}

ProgramLookup findOnSearchPath(const std::string& program, const std::string& searchPath) {
    if (program.empty() || hasFolder(program)) return {ProgramLookup::Outcome::NotFound, {}};
    return findIn(program, searchFolders(searchPath));
}

std::string currentSearchPath() {
    const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    // An unset PATH gives an empty search path, so only the application folder is searched; there
    // is no system default here.
    if (size == 0) return {};
    std::wstring path(size, L'\0');
    // The first call's size counts the terminating null; the second call returns the length
    // without it, which the resize trims off.
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), size));
    return text::narrow(path);
}

}  // namespace tovrin::platform
