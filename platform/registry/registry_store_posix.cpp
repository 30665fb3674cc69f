/*
 * Keeps each registry hive as a .reg text file under a root folder, and serves reads, value
 * writes, imports and exports from those files. Every read goes through readHive, which takes a
 * shared folder lock and parses the hive afresh through loadHive. Every change goes through
 * modifyHives, which takes an exclusive lock, loads the named hives, applies the change in memory
 * and replaces all their files in one call. Nothing is cached between calls, so each call sees
 * what other processes last wrote.
 */
#include "platform/registry/registry_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/files/file_io.h"
#include "platform/files/utf8_path.h"
#include "platform/registry/reg_text_reader.h"
#include "platform/registry/reg_text_writer.h"
#include "platform/registry/reg_tree.h"
#include "platform/registry/reg_write.h"

namespace tovrin::platform {

namespace fs = std::filesystem;

namespace {

void setError(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
}

std::string lockFailureMessage(const fs::path& root, int errorNumber) {
    return "Impossible de verrouiller " + utf8Of(root) + " : " + std::strerror(errorNumber);
}

fs::path hiveFile(const fs::path& root, const std::string& hive) {
    return root / pathFromUtf8(hive + ".reg");
}

// A missing hive file is an empty hive; a damaged one is an error, so that a
// write never replaces what a person may still want to mend by hand.
bool loadHive(const fs::path& root, const std::string& hive, RegKey& out, std::string* error) {
    // The hive starts empty, so a missing file returns true with no keys or values.
    out = RegKey{hive, {}, {}};
    const fs::path file = hiveFile(root, hive);
    std::error_code missing;
    if (!fs::exists(file, missing)) {
        return true;
    }
    const auto bytes = fileio::readWholeFile(file, error);
    if (!bytes) {
        return false;
    }
    regtext::ParseError parseError;
    // The whole file is parsed before anything is applied. A parse failure leaves out as the empty
    // hive and reports the file and the line.
    auto operations = regtext::parse(regtext::decode(*bytes), &parseError);
    if (!operations) {
        setError(error, "Le registre " + utf8Of(file) + " est endommagé (ligne " +
                            std::to_string(parseError.line) + " : " + parseError.reason + ")");
        return false;
    }
    // Only operations on this hive are kept; sections for any other hive in the same file are
    // ignored.
    std::erase_if(*operations, [&](const RegOperation& op) { return op.key.hive != hive; });
    // applyOperations works on a HiveSet, so the hive is wrapped in a one-entry set and moved back
    // out afterwards.
    HiveSet hives{{hive, std::move(out)}};
    applyOperations(hives, *operations);
    out = std::move(hives.at(hive));
    return true;
}

// Runs `change` on the current content of the named hives and writes them
// back, all under the store's exclusive lock.
bool modifyHives(const fs::path& root, const std::set<std::string>& names,
                 const std::function<void(HiveSet&)>& change, std::string* error) {
    std::error_code failure;
    // The folder must exist before it can be locked; create_directories sets no error when it
    // already does.
    fs::create_directories(root, failure);
    if (failure) {
        setError(error, "Impossible de créer le dossier du registre " + utf8Of(root) + " : " +
                            failure.message());
        return false;
    }
    const fileio::FolderLock lock(root, fileio::FolderLock::Mode::Exclusive);
    if (!lock.ok()) {
        setError(error, lockFailureMessage(root, lock.error()));
        return false;
    }
    HiveSet hives;
    // Every named hive is loaded before change runs, and a damaged one aborts with nothing
    // written.
    for (const auto& name : names) {
        if (!loadHive(root, name, hives[name], error)) {
            return false;
        }
    }
    change(hives);
    std::vector<std::string> texts;
    std::vector<fileio::Replacement> replacements;
    // Reserved so that the strings already pushed stay where they are while later ones are
    // appended and replacements are built from them.
    texts.reserve(hives.size());
    for (const auto& [name, hive] : hives) {
        const fs::path file = hiveFile(root, name);
        const auto target = fileio::resolveForWriting(file);
        if (!target) {
            setError(error, fileio::writeFailureMessage(file, ENOENT));
            return false;
        }
        // The store's own files use LF line ends, unlike the CRLF of an export.
        texts.push_back(regtext::write(hive, name, "\n"));
        replacements.push_back({*target, texts.back()});
    }
    // All the hive files go into one replaceFiles call, and only after every text has been
    // produced.
    const fileio::WriteResult result = fileio::replaceFiles(replacements);
    if (!result.ok()) {
        setError(error, "Impossible d'écrire le registre " + utf8Of(root) + " : " +
                            std::strerror(result.error));
    }
    return result.ok();
}

// Calls `use` with the hive as it is now, under the store's shared lock.
bool readHive(const fs::path& root, const std::string& name,
              const std::function<bool(const RegKey&)>& use, std::string* error) {
    std::error_code missing;
    // With no registry folder yet, the hive reads as empty. Nothing is created and no lock is
    // taken, so reading never makes the folder.
    if (!fs::is_directory(root, missing)) {
        return use(RegKey{name, {}, {}});
    }
    const fileio::FolderLock lock(root, fileio::FolderLock::Mode::Shared);
    if (!lock.ok()) {
        setError(error, lockFailureMessage(root, lock.error()));
        return false;
    }
    RegKey hive;
    // The lock is held until use returns, so use sees a single state of the file.
    return loadHive(root, name, hive, error) && use(hive);
}

// The key's full name as the store spells it.
std::string spelledPath(const RegKey& hive, const std::vector<std::string>& parts) {
    // Walks the same parts findKey has already matched, so each findSubkey call finds its key. The
    // names come from the tree, so the path is spelled as the store spells it rather than as the
    // caller typed it.
    std::string path = hive.name;
    const RegKey* key = &hive;
    for (const auto& part : parts) {
        key = key->findSubkey(part);
        path += "\\" + key->name;
    }
    return path;
}

fs::path homeFolder() {
    // HOME is tried first, then the password database entry for the current user, then the working
    // folder.
    if (const char* home = std::getenv("HOME"); home && *home) {
        return pathFromUtf8(home);
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
        return pathFromUtf8(entry->pw_dir);
    }
    return fs::current_path();
}

}  // namespace

RegistryStore::RegistryStore(fs::path root) : root_(std::move(root)) {}

fs::path RegistryStore::defaultRoot() {
    fs::path config;
    // A relative XDG_CONFIG_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        config = pathFromUtf8(xdg);
    } else {
        config = homeFolder() / ".config";
    }
    return config / "tovrin" / "registry";
}

std::optional<RegValue> RegistryStore::read(const std::string& keyPath,
                                            const std::string& valueName) const {
    const auto key = parseKeyPath(keyPath, nullptr);
    if (!key) {
        return std::nullopt;
    }
    std::optional<RegValue> found;
    // readHive's result is ignored and no error pointer is passed, so a lock failure or a damaged
    // hive reads as no value.
    readHive(
        root_, key->hive,
        [&](const RegKey& hive) {
            if (const RegKey* k = findKey(hive, key->parts)) {
                if (const RegValue* value = k->findValue(valueName)) {
                    found = *value;
                }
            }
            return true;
        },
        nullptr);
    return found;
}

bool RegistryStore::keyExists(const std::string& keyPath) const {
    const auto key = parseKeyPath(keyPath, nullptr);
    if (!key) {
        return false;
    }
    bool found = false;
    // As in read, a store that cannot be read counts as having no such key.
    readHive(
        root_, key->hive,
        [&](const RegKey& hive) {
            found = findKey(hive, key->parts) != nullptr;
            return true;
        },
        nullptr);
    return found;
}

bool RegistryStore::setValue(const std::string& keyPath, const std::string& valueName,
                             const RegValue& v, std::string* error) {
    const auto key = parseKeyPath(keyPath, error);
    if (!key) {
        return false;
    }
    // Both the key path and the value name are checked before the lock is taken, so a bad request
    // never touches the files.
    if (!isStorableName(valueName)) {
        setError(error, "Nom de valeur de registre non valide : " + valueName);
        return false;
    }
    return modifyHives(
        root_, {key->hive},
        [&](HiveSet& hives) { ensureKey(hives.at(key->hive), key->parts).setValue(valueName, v); },
        error);
}

bool RegistryStore::importFile(const fs::path& file, std::string* error) {
    // The file is read and parsed in full first, so a bad file fails here with the store
    // untouched.
    const auto operations = regtext::readFile(file, error);
    if (!operations) {
        return false;
    }
    std::set<std::string> touched;
    for (const auto& op : *operations) {
        touched.insert(op.key.hive);
    }
    // A file with no operations succeeds without creating the folder or taking a lock.
    if (touched.empty()) {
        return true;
    }
    // Only the hives the file mentions are loaded and rewritten, all under a single exclusive
    // lock.
    return modifyHives(
        root_, touched, [&](HiveSet& hives) { applyOperations(hives, *operations); }, error);
}

Registry::Export RegistryStore::exportKey(const std::string& keyPath, const fs::path& file,
                                          std::string* error) const {
    const auto key = parseKeyPath(keyPath, error);
    if (!key) {
        return Export::Failed;
    }
    std::string text;
    // readHive returns false both for a lock or load failure and for a missing key, so this flag
    // is what tells KeyMissing apart from Failed.
    bool missing = false;
    const bool found = readHive(
        root_, key->hive,
        [&](const RegKey& hive) {
            const RegKey* exported = findKey(hive, key->parts);
            if (!exported) {
                setError(error, "La clé de registre " + keyPath + " n'existe pas");
                missing = true;
                return false;
            }
            text = regtext::write(*exported, spelledPath(hive, key->parts), "\r\n");
            return true;
        },
        error);
    if (missing) {
        return Export::KeyMissing;
    }
    // Written once the store's lock is let go: the export's own folder lock
    // would wait for ever on it were the file put in the store's folder.
    return found && fileio::writeFileAtomically(file, regtext::encodeUtf16Le(text), error)
               ? Export::Written
               : Export::Failed;
}

}  // namespace tovrin::platform
