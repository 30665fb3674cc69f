#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::platform {

// "*.bin;*.iso;*.img" as a list of patterns; blanks around each are dropped.
std::vector<std::string> splitPatterns(std::string_view patterns);

// '*' and '?' wildcards, letters compared without regard to case: CD images copied from
// Windows discs often come as GAME.BIN.
bool matchesPattern(std::string_view name, std::string_view pattern);
bool matchesAnyPattern(std::string_view name, const std::vector<std::string>& patterns);

// Orders names as a person reads them: "Disc 2" before "Disc 10", letter case aside; names
// that only differ in case still get a fixed order.
bool naturalLess(std::string_view a, std::string_view b);

enum class WalkResult { Completed, Stopped, FolderMissing };

// Walks a folder and its subfolders: a folder's matching files by name, then its subfolders
// by name. Links are followed, but a folder is never entered twice, so a link loop ends.
// Folders that cannot be read and files that vanish meanwhile are passed over. `onMatch`
// gets the match's folder, ending in a separator ('/' on Linux, '\\' on Windows unless the
// folder given ends in '/'), and its name; it returns false to stop the walk.
WalkResult walkMatches(
    const std::string& folder, const std::vector<std::string>& patterns,
    const std::function<bool(const std::string& folder, const std::string& name)>& onMatch,
    const std::atomic<bool>* stop = nullptr);

}  // namespace tovrin::platform
