#include "platform/processes/process_starter.h"

#include <windows.h>

#include <utility>

#include "platform/files/system_error_win32.h"
#include "platform/processes/command_line_win32.h"
#include "platform/processes/program_lookup.h"
#include "platform/text/wide_text.h"

namespace tovrin::platform {

namespace {

StartResult failure(std::string message) {
    StartResult result;
    result.error = std::move(message);
    return result;
}

}  // namespace

WindowsProcessStarter::WindowsProcessStarter(std::string applicationFolder)
    : applicationFolder_(std::move(applicationFolder)) {}

StartResult WindowsProcessStarter::start(const std::string& program,
                                         const std::vector<std::string>& args, WindowStyle style) {
    const auto lookup = findProgram(program, applicationFolder_, currentSearchPath());
    if (auto failed = startFailedLookup(lookup, program)) return *failed;
    const std::wstring file = text::widen(lookup.path);
    // CreateProcessW may write into the line it is given.
    std::wstring line = text::widen(commandLineOf(program, args));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    // The styles are the values of SW_HIDE, SW_SHOWNORMAL, ... that VB's Shell took.
    startup.wShowWindow = static_cast<WORD>(style);
    PROCESS_INFORMATION process{};
    // The file named, not looked up again by CreateProcess (which would try the
    // current folder); our handles are not passed on.
    if (!CreateProcessW(file.c_str(), line.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr,
                        &startup, &process)) {
        const DWORD error = GetLastError();
        if (error == ERROR_BAD_EXE_FORMAT || error == ERROR_EXE_MACHINE_TYPE_MISMATCH ||
            error == ERROR_ACCESS_DENIED) {
            return failure(programNotExecutableMessage(program));
        }
        return failure("Impossible de lancer " + program + " : " + win32::systemMessage(error));
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    StartResult result;
    result.started = true;
    result.pid = static_cast<int>(process.dwProcessId);
    return result;
}

}  // namespace tovrin::platform
