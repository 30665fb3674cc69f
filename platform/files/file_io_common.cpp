#include "platform/files/file_io_common.h"

#include <cerrno>
#include <cstring>
#include <utility>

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
    return folder.empty() ? fs::path(".") : folder;
}

WriteResult replaceFile(const fs::path& file, std::string_view bytes) {
    const Replacement one{file, bytes};
    return replaceFiles({&one, 1});
}

bool writeFileAtomically(const fs::path& file, std::string_view bytes, std::string* error) {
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
