#include "platform/files/folder_walk.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>

#include "platform/text/wide_text.h"

namespace tovrin::platform {

namespace {

// Which folder a handle stands for, whatever path (junction, link, 8.3 name) led to it.
using FolderId = std::pair<DWORD, std::uint64_t>;

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

std::string joinPath(const std::string& folder, const std::string& name) {
    return isSeparator(folder.back()) ? folder + name : folder + "\\" + name;
}

HANDLE openForAttributes(const std::string& path) {
    return CreateFileW(text::widen(path).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The folder a path leads to, links and junctions followed; nothing when it leads
// nowhere or to a file.
std::optional<FolderId> folderIdOf(const std::string& path) {
    const HANDLE handle = openForAttributes(path);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!known || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    return FolderId{info.dwVolumeSerialNumber,
                    (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// A plain subfolder (no link, no junction, no mount point) lies on its parent's volume:
// only its number is asked for. The volume's serial number that the call above also
// gives costs a query of the volume each time, which under Wine made a walk of 3,000
// folders take seconds.
std::optional<FolderId> plainSubfolderIdOf(const std::string& path, DWORD volume) {
    const HANDLE handle = openForAttributes(path);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    IO_STATUS_BLOCK status{};
    FILE_INTERNAL_INFORMATION internal{};
    const bool known = NtQueryInformationFile(handle, &status, &internal, sizeof internal,
                                              FileInternalInformation) >= 0;
    CloseHandle(handle);
    if (!known) return folderIdOf(path);
    return FolderId{volume, static_cast<std::uint64_t>(internal.IndexNumber.QuadPart)};
}

// A link or junction leads somewhere that still exists.
bool leadsSomewhere(const std::string& path) {
    const HANDLE handle = openForAttributes(path);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
}

class Walker {
public:
    Walker(const std::vector<std::string>& patterns,
           const std::function<bool(const std::string&, const std::string&)>& onMatch,
           const std::atomic<bool>* stop)
        : patterns_(patterns), onMatch_(onMatch), stop_(stop) {}

    // False once the walk was stopped.
    bool walk(const std::string& folder, const FolderId& id) {
        if (!visited_.insert(id).second) return true;
        std::vector<std::string> files;
        // Each subfolder's name, and whether it is a link, a junction or a mount point.
        std::vector<std::pair<std::string, bool>> folders;
        WIN32_FIND_DATAW entry{};
        // Every name, the patterns applied here: FindFirstFile's own matching also
        // takes the short 8.3 names, so "*.bin" would find "GAME.BINARY".
        const HANDLE listing =
            FindFirstFileExW(text::widen(joinPath(folder, "*")).c_str(), FindExInfoBasic, &entry,
                             FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (listing == INVALID_HANDLE_VALUE) return true;  // unreadable: passed over
        do {
            if (stopped()) break;
            const std::wstring_view wide = entry.cFileName;
            if (wide == L"." || wide == L"..") continue;
            std::string name = text::narrow(wide);
            const bool directory = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
            // A link that leads nowhere, or a file gone meanwhile, is no match.
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                !leadsSomewhere(joinPath(folder, name))) {
                continue;
            }
            if (directory)
                folders.emplace_back(std::move(name),
                                     (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
            else if (matchesAnyPattern(name, patterns_))
                files.push_back(std::move(name));
        } while (FindNextFileW(listing, &entry));
        FindClose(listing);
        if (stopped()) return false;

        std::sort(files.begin(), files.end(), naturalLess);
        std::sort(folders.begin(), folders.end(),
                  [](const auto& a, const auto& b) { return naturalLess(a.first, b.first); });
        const std::string found = joinPath(folder, "");
        for (const std::string& name : files) {
            if (stopped() || !onMatch_(found, name)) return false;
        }
        for (const auto& [name, elsewhere] : folders) {
            const std::string path = joinPath(folder, name);
            const auto sub = elsewhere ? folderIdOf(path) : plainSubfolderIdOf(path, id.first);
            if (!sub) continue;
            if (!walk(path, *sub)) return false;
        }
        return !stopped();
    }

private:
    bool stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

    const std::vector<std::string>& patterns_;
    const std::function<bool(const std::string&, const std::string&)>& onMatch_;
    const std::atomic<bool>* stop_;
    std::set<FolderId> visited_;
};

}  // namespace

WalkResult walkMatches(const std::string& folder, const std::vector<std::string>& patterns,
                       const std::function<bool(const std::string&, const std::string&)>& onMatch,
                       const std::atomic<bool>* stop) {
    const auto id = folder.empty() ? std::nullopt : folderIdOf(folder);
    if (!id) return WalkResult::FolderMissing;
    Walker walker(patterns, onMatch, stop);
    return walker.walk(folder, *id) ? WalkResult::Completed : WalkResult::Stopped;
}

}  // namespace tovrin::platform
