/*
 * Runs an outside program to its end on Windows, with a time limit. A failed lookup returns at
 * once. Otherwise the error output goes to an anonymous pipe, input and output go to NUL, and the
 * program starts hidden from a quoted command line. The parent then loops: it drains the pipe up
 * to kMaxErrorOutput bytes and waits on the process for kPollMs. Once the deadline passes, the
 * process is ended with TerminateProcess and waited for before its handles are closed.
 */
#include "platform/processes/process_runner.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/files/system_error_win32.h"
#include "platform/processes/command_line_win32.h"
#include "platform/processes/program_lookup.h"
#include "platform/text/wide_text.h"

namespace tovrin::platform {

namespace {

// Enough for a tool's message; the rest is read and dropped so the tool never blocks.
constexpr std::size_t kMaxErrorOutput = 4096;
constexpr DWORD kPollMs = 10;

// Reads what the pipe holds now, without waiting; false once the other end is closed.
bool drain(HANDLE pipe, std::string& out) {
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
        if (available == 0) return true;
        char buffer[512];
        DWORD got = 0;
        if (!ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr)) {
            return false;
        }
        const std::size_t room = kMaxErrorOutput - std::min(out.size(), kMaxErrorOutput);
        out.append(buffer, std::min<std::size_t>(room, got));
    }
}

}  // namespace

WindowsProcessRunner::WindowsProcessRunner(std::string applicationFolder)
    : applicationFolder_(std::move(applicationFolder)) {}

RunResult WindowsProcessRunner::run(const std::string& program,
                                    const std::vector<std::string>& args,
                                    std::chrono::milliseconds timeout) {
    RunResult result;
    const auto lookup = findProgram(program, applicationFolder_, "");
    if (auto failed = runFailedLookup(lookup, program)) return *failed;

    // Handles made with these attributes can be inherited by the child.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) {
        result.error =
            "Impossible de lancer " + program + " : " + win32::systemMessage(GetLastError());
        return result;
    }
    // The read end stays in this process only; otherwise the child would hold it too.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    // NUL serves as the child's input and output; if opening it fails, the handle is
    // INVALID_HANDLE_VALUE.
    const HANDLE nothing =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);

    // Only the pipe's write end and NUL go to the tool (its error output; its input and
    // output): another thread starting a program at the same moment must not keep our
    // pipe open.
    HANDLE passed[2] = {writeEnd, nothing};
    SIZE_T size = 0;
    // The first call only reports the size the attribute list needs; the string then holds its
    // bytes.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::string attributeBytes(size, '\0');
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBytes.data());
    // When NUL failed, only the write end is listed. If the list cannot be built, listed is false
    // and the process starts without it, inheriting every inheritable handle.
    const bool listed =
        InitializeProcThreadAttributeList(attributes, 1, 0, &size) &&
        UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, passed,
                                  nothing != INVALID_HANDLE_VALUE ? sizeof passed : sizeof(HANDLE),
                                  nullptr, nullptr);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = SW_HIDE;
    startup.StartupInfo.hStdInput = nothing;
    startup.StartupInfo.hStdOutput = nothing;
    startup.StartupInfo.hStdError = writeEnd;
    startup.lpAttributeList = listed ? attributes : nullptr;

    const std::wstring file = text::widen(lookup.path);
    // The found file is given as the application name, so the line's first token only becomes the
    // program's argv[0].
    std::wstring line = text::widen(commandLineOf(program, args));
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(
        file.c_str(), line.data(), nullptr, nullptr, TRUE,
        CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0),
        nullptr, nullptr, &startup.StartupInfo, &process);
    // The start error is saved before the cleanup calls, which may change the last error.
    const DWORD startError = GetLastError();
    if (listed) DeleteProcThreadAttributeList(attributes);
    // This process's write end is closed, so the pipe breaks once the child exits.
    CloseHandle(writeEnd);
    if (nothing != INVALID_HANDLE_VALUE) CloseHandle(nothing);
    if (!started) {
        CloseHandle(readEnd);
        // ERROR_BAD_EXE_FORMAT becomes NotExecutable. Any other start error leaves the outcome at
        // NotStarted.
        if (startError == ERROR_BAD_EXE_FORMAT) {
            result.outcome = RunResult::Outcome::NotExecutable;
            result.error = programNotExecutableMessage(lookup.path);
        } else {
            result.error =
                "Impossible de lancer " + program + " : " + win32::systemMessage(startError);
        }
        return result;
    }
    // Only the process handle is needed; the main thread's handle is closed at once.
    CloseHandle(process.hThread);

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool open = true;
    for (;;) {
        if (open) open = drain(readEnd, result.errorOutput);
        // Waiting kPollMs on the process both checks for exit and paces the loop.
        if (WaitForSingleObject(process.hProcess, kPollMs) == WAIT_OBJECT_0) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            TerminateProcess(process.hProcess, 1);
            // The process is waited for after TerminateProcess, so it has ended before run
            // returns.
            WaitForSingleObject(process.hProcess, INFINITE);
            CloseHandle(process.hProcess);
            CloseHandle(readEnd);
            result.outcome = RunResult::Outcome::TimedOut;
            result.error = program + " n'a pas terminé à temps";
            return result;
        }
    }
    // Picks up what the child wrote between the last drain and its exit.
    if (open) drain(readEnd, result.errorOutput);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(readEnd);
    result.outcome = RunResult::Outcome::Finished;
    // The DWORD code becomes an int, so a code above INT_MAX, such as 0xC0000005, comes out
    // negative.
    result.exitCode = static_cast<int>(exitCode);
    return result;
}

}  // namespace tovrin::platform
