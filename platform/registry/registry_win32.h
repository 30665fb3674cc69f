#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/registry/reg_value.h"
#include "platform/registry/value_registry.h"

namespace tovrin::platform {

// Windows' own registry (RegCreateKeyExW and its kin), with the import and export of
// regedit's .reg files done here rather than by regedit.exe: on current Windows every
// start of regedit.exe asks an administrator's consent, and Wine's regedit says it
// succeeded even when it did not. The files are regedit's own format both ways.
class WindowsRegistry final : public ValueRegistry {
public:
    std::optional<RegValue> read(const std::string& keyPath,
                                 const std::string& valueName) const override;
    bool keyExists(const std::string& keyPath) const override;
    bool setValue(const std::string& keyPath, const std::string& valueName, const RegValue& v,
                  std::string* error = nullptr) override;

    // A key the registry refuses stops the import there, and the error says which.
    bool importFile(const std::filesystem::path& file, std::string* error = nullptr) override;
    Export exportKey(const std::string& keyPath, const std::filesystem::path& file,
                     std::string* error = nullptr) const override;
};

}  // namespace tovrin::platform
