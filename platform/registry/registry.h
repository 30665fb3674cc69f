#pragma once

#include <filesystem>
#include <string>

namespace tovrin::platform {

// The user's registry as the emulator and its plugins see it: written a value at a time,
// and taken in and out whole keys at a time as regedit's .reg files.
class Registry {
public:
    virtual ~Registry() = default;
    // WScript.Shell's RegWrite: name like "HKCU\\Software\\epsxe\\config\\VideoPlugin"
    // (root abbreviations HKCU/HKLM/HKCR/HKU/HKCC and full names accepted,
    // case-insensitive); a name ending in '\\' writes the key's default
    // value. type "REG_SZ", "REG_EXPAND_SZ", "REG_DWORD", "REG_BINARY"
    // (value as a number). Returns false (with a French message in *error)
    // on failure.
    virtual bool RegWrite(const std::string& name, const std::string& value,
                          const std::string& type, std::string* error = nullptr) = 0;

    // Imports a .reg file ("REGEDIT4" in Windows-1252, "Windows Registry Editor Version
    // 5.00" in UTF-16LE with BOM, or either in UTF-8). A bad file changes nothing and the
    // error names its line.
    virtual bool importFile(const std::filesystem::path& file, std::string* error = nullptr) = 0;

    // Writes a key and all its subkeys as regedit /e does: version 5.00 header, UTF-16LE
    // with BOM, CRLF, a blank line after each key. A key that does not exist is told
    // apart, since it only means that nothing was set yet; the file is then not written.
    enum class Export { Written, KeyMissing, Failed };
    virtual Export exportKey(const std::string& keyPath, const std::filesystem::path& file,
                             std::string* error = nullptr) const = 0;
};

}  // namespace tovrin::platform
