#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/reg_value.h"
#include "platform/registry/value_registry.h"

namespace tovrin::platform {

// The registry of this user, kept as one text file per hive in regedit's
// own .reg format (UTF-8, "Windows Registry Editor Version 5.00" header,
// LF line ends) under root, e.g. root/HKEY_CURRENT_USER.reg. The program,
// the regedit tool and the plugins may use it at the same moment: every
// operation takes an advisory lock on the root folder, reads the file afresh and
// replaces it atomically, so no writer loses another's change.
class RegistryStore final : public ValueRegistry {
public:
    explicit RegistryStore(std::filesystem::path root = defaultRoot());
    // $XDG_CONFIG_HOME (default ~/.config) + "/tovrin/registry"
    static std::filesystem::path defaultRoot();

    std::optional<RegValue> read(const std::string& keyPath,
                                 const std::string& valueName) const override;
    bool keyExists(const std::string& keyPath) const override;
    bool setValue(const std::string& keyPath, const std::string& valueName, const RegValue& v,
                  std::string* error = nullptr) override;

    // All or nothing: a bad file, or a store that cannot be written, changes nothing.
    bool importFile(const std::filesystem::path& file, std::string* error = nullptr) override;
    Export exportKey(const std::string& keyPath, const std::filesystem::path& file,
                     std::string* error = nullptr) const override;

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace tovrin::platform
