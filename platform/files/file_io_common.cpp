/*
 * Shared helpers for the platform file writers: error messages, temporary-file names, and
 * replacing several files in one call. replaceFiles first prepares every file through the
 * platform's prepare, then commits them in order, discarding the temporaries still pending after a
 * failure. writeFileAtomically follows a symbolic link to its target, takes the exclusive lock on
 * the target's folder, and only then replaces the file.
 */
#include "platform/files/file_io_common.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/files/file_io.h"
#include "platform/files/utf8_path.h"

namespace tovrin::platform::fileio {

namespace fs = std::filesystem;

namespace detail {

void setError(std::string* error, const std::string& message) {
    if (error) {
        *error = message;
    }
}

std::string describe(const std::string& what, const fs::path& file, int errorNumber) {
    return what + " " + utf8Of(file) + " : " + std::strerror(errorNumber);
}

std::string temporaryPrefix(const fs::path& file) {
    return "." + utf8Of(file.filename()) + ".tmp-";
}

// With prefix ".a.ini.tmp-", the name ".a.ini.tmp-412-7" gives 412, while ".a.ini.tmp-412-" or
// ".a.ini.tmp-x-7" gives 0.
std::uint64_t writerOf(std::string_view name, std::string_view prefix, std::uint64_t largest) {
    if (!name.starts_with(prefix)) return 0;
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find('-');
    // Digits must stand on both sides of the dash: the process id before it, the counter after it.
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) return 0;
    const auto allDigits = [](std::string_view digits) {
        return digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!allDigits(name.substr(0, dash)) || !allDigits(name.substr(dash + 1))) return 0;
    std::uint64_t pid = 0;
    const auto [end, failure] = std::from_chars(name.data(), name.data() + dash, pid);
    // A number too large for 64 bits makes from_chars report an error, so it also yields 0.
    return failure == std::errc() && end == name.data() + dash && pid <= largest ? pid : 0;
}

}  // namespace detail

using detail::describe;
using detail::setError;

std::optional<std::string> readWholeFile(const fs::path& file, std::string* error) {
    FileContents contents = readWholeFile(file);
    if (contents.status != ReadStatus::kRead) {
        setError(error, describe("Impossible de lire le fichier", file, contents.error));
        return std::nullopt;
    }
    return std::move(contents.bytes);
}

fs::path folderOf(const fs::path& file) {
    const fs::path folder = file.parent_path();
    // A bare file name has an empty parent, and "." keeps the listing and the lock on the current
    // folder.
    return folder.empty() ? fs::path(".") : folder;
}

WriteResult replaceFiles(std::span<const Replacement> files) {
    std::vector<detail::Prepared> prepared;
    prepared.reserve(files.size());
    const auto discardFrom = [&prepared](std::size_t from) {
        for (std::size_t i = from; i < prepared.size(); ++i) detail::discard(prepared[i]);
    };
    for (const Replacement& replacement : files) {
        detail::Prepared next;
        const int failure = detail::prepare(replacement.file, replacement.bytes, next);
        if (failure != 0) {
            // Every temporary made so far is removed; the failing prepare leaves nothing of its
            // own.
            discardFrom(0);
            return {failure};
        }
        prepared.push_back(std::move(next));
    }
    WriteResult result;
    // Files committed before a failure stay replaced; discardFrom(i) removes only the temporaries
    // not yet renamed, and commit empties a temporary's path once it is renamed.
    for (std::size_t i = 0; i < prepared.size(); ++i) {
        result = detail::commit(prepared[i], files[i].bytes);
        if (!result.ok()) {
            discardFrom(i);
            return result;
        }
    }
    return result;
}

WriteResult replaceFile(const fs::path& file, std::string_view bytes) {
    const Replacement one{file, bytes};
    return replaceFiles({&one, 1});
}

bool writeFileAtomically(const fs::path& file, std::string_view bytes, std::string* error) {
    // A link is resolved so that its target is replaced and the link itself stays; an unresolvable
    // link is reported as ENOENT.
    const std::optional<fs::path> target = resolveForWriting(file);
    if (!target) {
        setError(error, writeFailureMessage(file, ENOENT));
        return false;
    }
    const FolderLock lock(folderOf(*target));
    if (!lock.ok()) {
        setError(error, writeFailureMessage(file, lock.error()));
        return false;
    }
    const WriteResult result = replaceFile(*target, bytes);
    if (!result.ok()) {
        setError(error, writeFailureMessage(file, result.error));
    }
    return result.ok();
}

std::string writeFailureMessage(const fs::path& file, int errorNumber) {
    return describe("Impossible d'écrire le fichier", file, errorNumber);
}

}  // namespace tovrin::platform::fileio
