#include "platform/processes/process_killer.h"

#include <windows.h>

// After windows.h, which it needs.
#include <tlhelp32.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/files/system_error_win32.h"
#include "platform/text/wide_text.h"

namespace tovrin::platform {

namespace {

// How long an ended process may take to leave the system's table: the emulator
// started next must not meet the one before on its files.
constexpr DWORD kKillSettleMs = 1000;

struct HandleCloser {
    void operator()(HANDLE handle) const {
        if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The user a process runs as, as a SID's bytes; empty when it cannot be read.
std::vector<unsigned char> ownerOf(HANDLE process) {
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &rawToken)) return {};
    const Handle token(rawToken);
    DWORD size = 0;
    GetTokenInformation(rawToken, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !GetTokenInformation(rawToken, TokenUser, buffer.data(), size, &size))
        return {};
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    const auto* bytes = static_cast<const unsigned char*>(sid);
    return {bytes, bytes + GetLengthSid(sid)};
}

bool sameName(const wchar_t* a, const std::wstring& b) {
    return CompareStringOrdinal(a, -1, b.c_str(), static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

// The name is only ever compared with what the snapshot shows, never put into a query,
// so no name can widen what gets ended.
void WindowsProcessKiller::KillProcess(const std::string& name) {
    const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.get() == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("Impossible de lire la liste des programmes : " +
                                 win32::systemMessage(GetLastError()));
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    if (!Process32FirstW(snapshot.get(), &entry)) {
        throw std::runtime_error("Impossible de lire la liste des programmes : " +
                                 win32::systemMessage(GetLastError()));
    }
    if (name.empty()) return;
    const std::wstring wanted = text::widen(name);
    const DWORD self = GetCurrentProcessId();
    const std::vector<unsigned char> me = ownerOf(GetCurrentProcess());
    std::vector<Handle> ended;
    do {
        if (entry.th32ProcessID == self || !sameName(entry.szExeFile, wanted)) continue;
        Handle process(
            OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE,
                        entry.th32ProcessID));
        // Another user's, or a system one: not ours to end.
        if (!process || me.empty() || ownerOf(process.get()) != me) continue;
        if (TerminateProcess(process.get(), 1)) ended.push_back(std::move(process));
    } while (Process32NextW(snapshot.get(), &entry));

    const ULONGLONG deadline = GetTickCount64() + kKillSettleMs;
    for (const Handle& process : ended) {
        const ULONGLONG now = GetTickCount64();
        WaitForSingleObject(process.get(), now < deadline ? DWORD(deadline - now) : 0);
    }
}

}  // namespace tovrin::platform
