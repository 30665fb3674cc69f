#pragma once

#include <optional>
#include <string>

#include "platform/registry/reg_value.h"
#include "platform/registry/registry.h"

namespace tovrin::platform {

// A registry that holds the values itself (the store on Linux, Windows' own registry on
// Windows), so that a RegWrite is one value set by name.
class ValueRegistry : public Registry {
public:
    bool RegWrite(const std::string& name, const std::string& value, const std::string& type,
                  std::string* error = nullptr) final;

    // keyPath like "HKEY_CURRENT_USER\\Software\\epsxe\\config"; an empty value name is
    // the key's default value.
    virtual std::optional<RegValue> read(const std::string& keyPath,
                                         const std::string& valueName) const = 0;
    // False as well when the registry cannot be read.
    virtual bool keyExists(const std::string& keyPath) const = 0;
    virtual bool setValue(const std::string& keyPath, const std::string& valueName,
                          const RegValue& v, std::string* error = nullptr) = 0;
};

}  // namespace tovrin::platform
