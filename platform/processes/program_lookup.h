#pragma once

#include <string>

namespace tovrin::platform {

struct ProgramLookup {
    enum class Outcome { Found, NotFound, NotExecutable };
    Outcome outcome = Outcome::NotFound;
    std::string path;  // the file to execute when found
};

// A name without '/' is looked for in the application folder, then in
// each folder of `searchPath` (PATH syntax; entries that are not absolute are
// passed over, as they name the current folder); a name with '/' is taken as
// it is, relative to the current folder. The first executable file wins,
// as with execvp, and a file found but not executable is told apart from
// a missing one.
ProgramLookup findProgram(const std::string& program, const std::string& applicationFolder,
                          const std::string& searchPath);

// The same search in the folders of `searchPath` only: for a program that is the
// user's own (Wine), never one lying beside ours.
ProgramLookup findOnSearchPath(const std::string& program, const std::string& searchPath);

// PATH, or the system's default search path when it is unset.
std::string currentSearchPath();

// What the user is told when a program cannot be run: the name as it was asked for when
// nothing was found, or the file found (or the name) when it cannot be executed.
inline std::string programNotFoundMessage(const std::string& program) {
    return "Programme introuvable : " + program;
}
inline std::string programNotExecutableMessage(const std::string& file) {
    return "Programme non exécutable : " + file;
}

}  // namespace tovrin::platform
