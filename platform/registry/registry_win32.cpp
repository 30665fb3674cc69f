/*
 * Carries out registry operations on the Windows registry through its wide-character API,
 * converting key paths and names between UTF-8 and UTF-16. Value writes and .reg imports both
 * become RegOperation values, which applyToRegistry applies one at a time. Exports read a whole
 * key into a RegKey tree with readTree and render it as a UTF-16LE .reg file. Key wraps an open
 * handle and closes it when it goes out of scope, so early returns close it as well.
 */
#include "platform/registry/registry_win32.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "platform/files/file_io.h"
#include "platform/files/system_error_win32.h"
#include "platform/files/utf8_path.h"
#include "platform/registry/reg_names.h"
#include "platform/registry/reg_text_reader.h"
#include "platform/registry/reg_text_writer.h"
#include "platform/registry/reg_tree.h"
#include "platform/registry/reg_write.h"
#include "platform/text/wide_text.h"

namespace tovrin::platform {

namespace {

void setError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// Only the five full hive names are matched; any other string gives a null root.
HKEY rootOf(const std::string& hive) {
    if (hive == "HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
    if (hive == "HKEY_LOCAL_MACHINE") return HKEY_LOCAL_MACHINE;
    if (hive == "HKEY_CLASSES_ROOT") return HKEY_CLASSES_ROOT;
    if (hive == "HKEY_USERS") return HKEY_USERS;
    if (hive == "HKEY_CURRENT_CONFIG") return HKEY_CURRENT_CONFIG;
    return nullptr;
}

// Parts are joined with backslashes. With no parts the subkey is empty, which names the root key
// itself.
std::wstring subkeyOf(const KeyPath& key) {
    std::string path;
    for (const std::string& part : key.parts) {
        if (!path.empty()) path += '\\';
        path += part;
    }
    return text::widen(path);
}

// Owns one HKEY. out() gives the slot that an opening call fills, and the destructor closes the
// handle if one was opened. Copying is deleted so that the handle is closed exactly once.
class Key {
public:
    Key() = default;
    ~Key() {
        if (key_) RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// The status of a registry call as an error for the user, naming the key.
std::string failure(const std::string& what, const KeyPath& key, LSTATUS status) {
    return what + " " + key.toString() + " : " + win32::systemMessage(static_cast<DWORD>(status));
}

LSTATUS createKey(const KeyPath& key, Key& opened) {
    // Opens the key with read and write access, creating it and any missing parent keys.
    return RegCreateKeyExW(rootOf(key.hive), subkeyOf(key).c_str(), 0, nullptr, 0,
                           KEY_READ | KEY_WRITE, nullptr, opened.out(), nullptr);
}

LSTATUS storeValue(HKEY key, const std::string& name, const RegValue& value) {
    // The value's type is passed through as stored, and an empty value passes a null data pointer
    // with size zero.
    return RegSetValueExW(key, text::widen(name).c_str(), 0, value.type,
                          value.data.empty() ? nullptr : value.data.data(),
                          static_cast<DWORD>(value.data.size()));
}

// One operation of a .reg file on the registry; a key or value already gone is no
// failure, as with regedit.
bool applyToRegistry(const RegOperation& operation, std::string* error) {
    LSTATUS status = ERROR_SUCCESS;
    switch (operation.kind) {
        case RegOperation::Kind::CreateKey: {
            // Creating a key only needs the handle to be opened; it is closed again when key
            // leaves scope.
            Key key;
            status = createKey(operation.key, key);
            break;
        }
        case RegOperation::Kind::SetValue: {
            Key key;
            // The key is created first, so a value can be written under a key that the file never
            // created on its own.
            status = createKey(operation.key, key);
            if (status == ERROR_SUCCESS)
                status = storeValue(key.get(), operation.valueName, operation.value);
            break;
        }
        case RegOperation::Kind::DeleteKey:
            // RegDeleteTreeW removes the key's values and subkeys, and RegDeleteKeyW then removes
            // the key itself.
            status = RegDeleteTreeW(rootOf(operation.key.hive), subkeyOf(operation.key).c_str());
            if (status == ERROR_SUCCESS) {
                status = RegDeleteKeyW(rootOf(operation.key.hive), subkeyOf(operation.key).c_str());
            }
            if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
            break;
        case RegOperation::Kind::DeleteValue: {
            Key key;
            // Opened with only KEY_SET_VALUE, the access that RegDeleteValueW needs.
            status = RegOpenKeyExW(rootOf(operation.key.hive), subkeyOf(operation.key).c_str(), 0,
                                   KEY_SET_VALUE, key.out());
            if (status == ERROR_SUCCESS) {
                status = RegDeleteValueW(key.get(), text::widen(operation.valueName).c_str());
            }
            if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
            break;
        }
    }
    if (status == ERROR_SUCCESS) return true;
    setError(error, failure("Impossible d'écrire la clé de registre", operation.key, status));
    return false;
}

// A key and everything below it, as regedit lists them: values in the registry's
// order, subkeys by name.
LSTATUS readTree(HKEY key, RegKey& out) {
    // One query gives the counts and the longest name and data, so each buffer is sized once for
    // the whole loop.
    DWORD subkeys = 0, longestSubkey = 0, values = 0, longestName = 0, longestData = 0;
    LSTATUS status =
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &longestSubkey, nullptr, &values,
                         &longestName, &longestData, nullptr, nullptr);
    if (status != ERROR_SUCCESS) return status;
    // The longest length reported leaves out the terminating null, hence the extra character.
    std::wstring name(longestName + 1, L'\0');
    std::vector<BYTE> data(longestData + 2);
    for (DWORD i = 0; i < values; ++i) {
        // RegEnumValueW overwrites both sizes with what it wrote, so they are reset to the buffer
        // sizes on each pass: nameLength in characters, dataSize in bytes.
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = 0;
        status =
            RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, data.data(), &dataSize);
        // Values removed after the query end the loop early instead of failing it.
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS) return status;
        // Only the first dataSize bytes belong to this value; the buffer may still hold bytes from
        // a longer value read earlier.
        out.values.emplace_back(text::narrow(std::wstring_view(name.data(), nameLength)),
                                RegValue{type, {data.begin(), data.begin() + dataSize}});
    }
    std::wstring subkeyName(longestSubkey + 1, L'\0');
    for (DWORD i = 0; i < subkeys; ++i) {
        DWORD length = static_cast<DWORD>(subkeyName.size());
        status =
            RegEnumKeyExW(key, i, subkeyName.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS) return status;
        RegKey child;
        child.name = text::narrow(std::wstring_view(subkeyName.data(), length));
        Key opened;
        // Opened relative to the parent key. The child's handle closes at the end of its pass.
        status = RegOpenKeyExW(key, subkeyName.c_str(), 0, KEY_READ, opened.out());
        // The recursion reads the whole subtree before the child is added, so a failure anywhere
        // below fails the whole export.
        if (status == ERROR_SUCCESS) status = readTree(opened.get(), child);
        // A subkey deleted meanwhile is simply not listed.
        if (status == ERROR_FILE_NOT_FOUND) continue;
        if (status != ERROR_SUCCESS) return status;
        out.subkeys.push_back(std::move(child));
    }
    return ERROR_SUCCESS;
}

}  // namespace

std::optional<RegValue> WindowsRegistry::read(const std::string& keyPath,
                                              const std::string& valueName) const {
    const auto key = parseKeyPath(keyPath, nullptr);
    if (!key) return std::nullopt;
    Key opened;
    // A key that cannot be opened, for any reason, reads as no value.
    if (RegOpenKeyExW(rootOf(key->hive), subkeyOf(*key).c_str(), 0, KEY_QUERY_VALUE,
                      opened.out()) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    const std::wstring name = text::widen(valueName);
    DWORD type = 0, size = 0;
    // The first call, with no buffer, only asks for the size; the second fills a buffer of that
    // size.
    if (RegQueryValueExW(opened.get(), name.c_str(), nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> data(size);
    if (RegQueryValueExW(opened.get(), name.c_str(), nullptr, &type, data.data(), &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The second call reports how much it actually wrote, which may be less than the size the
    // first call gave.
    data.resize(size);
    return RegValue{type, std::move(data)};
}

bool WindowsRegistry::keyExists(const std::string& keyPath) const {
    const auto key = parseKeyPath(keyPath, nullptr);
    if (!key) return false;
    Key opened;
    // Any failure to open the key, including a refused access, counts as no key.
    return RegOpenKeyExW(rootOf(key->hive), subkeyOf(*key).c_str(), 0, KEY_READ, opened.out()) ==
           ERROR_SUCCESS;
}

bool WindowsRegistry::setValue(const std::string& keyPath, const std::string& valueName,
                               const RegValue& v, std::string* error) {
    const auto key = parseKeyPath(keyPath, error);
    if (!key) return false;
    if (!isStorableName(valueName)) {
        setError(error, "Nom de valeur de registre non valide : " + valueName);
        return false;
    }
    RegOperation operation;
    operation.kind = RegOperation::Kind::SetValue;
    operation.key = *key;
    operation.valueName = valueName;
    operation.value = v;
    // setValue goes through the same path as an import, so the key is created if needed before the
    // value is stored.
    return applyToRegistry(operation, error);
}

bool WindowsRegistry::importFile(const std::filesystem::path& file, std::string* error) {
    const auto operations = regtext::readFile(file, error);
    if (!operations) return false;
    // Operations are applied in file order with no rollback, so those before a refused one stay
    // applied.
    for (const RegOperation& operation : *operations) {
        if (!applyToRegistry(operation, error)) return false;
    }
    return true;
}

Registry::Export WindowsRegistry::exportKey(const std::string& keyPath,
                                            const std::filesystem::path& file,
                                            std::string* error) const {
    const auto key = parseKeyPath(keyPath, error);
    if (!key) return Export::Failed;
    Key opened;
    LSTATUS status =
        RegOpenKeyExW(rootOf(key->hive), subkeyOf(*key).c_str(), 0, KEY_READ, opened.out());
    // Only a missing key gives KeyMissing; any other failure to open falls through to the error
    // below.
    if (status == ERROR_FILE_NOT_FOUND) {
        setError(error, "La clé de registre " + keyPath + " n'existe pas");
        return Export::KeyMissing;
    }
    RegKey tree;
    // The tree's root is named by the last part of the path, or by the hive when the path has no
    // parts. regtext::write is given the full path separately.
    tree.name = key->parts.empty() ? key->hive : key->parts.back();
    if (status == ERROR_SUCCESS) status = readTree(opened.get(), tree);
    if (status != ERROR_SUCCESS) {
        setError(error, failure("Impossible de lire la clé de registre", *key, status));
        return Export::Failed;
    }
    const std::string text = regtext::write(tree, key->toString(), "\r\n");
    if (!fileio::writeFileAtomically(file, regtext::encodeUtf16Le(text), error)) {
        return Export::Failed;
    }
    return Export::Written;
}

}  // namespace tovrin::platform
