#pragma once

#include <string>

namespace tovrin::platform {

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
};

}  // namespace tovrin::platform
