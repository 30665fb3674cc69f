#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/registry/reg_value.h"
#include "platform/registry/registry.h"

namespace tovrin::platform {

// Windows' own registry (RegCreateKeyExW and its kin), with the import and export of
// regedit's .reg files done here rather than by regedit.exe: on current Windows every
// start of regedit.exe asks an administrator's consent, and Wine's regedit says it
// succeeded even when it did not. The files are regedit's own format both ways.
class WindowsRegistry final : public Registry {
public:
    bool RegWrite(const std::string& name, const std::string& value, const std::string& type,
                  std::string* error = nullptr) override;

    // keyPath like "HKEY_CURRENT_USER\\Software\\epsxe\\config"; an empty value name
    // is the key's default value.
    std::optional<RegValue> read(const std::string& keyPath, const std::string& valueName) const;
    bool keyExists(const std::string& keyPath) const;
    bool setValue(const std::string& keyPath, const std::string& valueName, const RegValue& v,
                  std::string* error = nullptr);

    // Imports a .reg file ("REGEDIT4" in Windows-1252, "Windows Registry Editor
    // Version 5.00" in UTF-16LE with BOM, or either in UTF-8). A bad file changes
    // nothing and the error names its line; a key the registry refuses stops the
    // import there, and the error says which.
    bool importFile(const std::filesystem::path& file, std::string* error = nullptr);

    // Writes a key and all its subkeys as regedit /e does: version 5.00 header,
    // UTF-16LE with BOM, CRLF, a blank line after each key. A key that does not exist
    // is told apart, since it only means that nothing was set yet.
    enum class Export { Written, KeyMissing, Failed };
    Export exportKey(const std::string& keyPath, const std::filesystem::path& file,
                     std::string* error = nullptr) const;
};

}  // namespace tovrin::platform
