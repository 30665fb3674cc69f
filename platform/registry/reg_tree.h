#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry/reg_names.h"
#include "platform/registry/reg_value.h"

namespace tovrin::platform {

// One key in memory. Names are found without regard to case but keep the
// spelling they were created with; subkeys stay in the order regedit lists
// them, values in the order they were first set.
struct RegKey {
    std::string name;
    std::vector<std::pair<std::string, RegValue>> values;  // "" is the default value
    std::vector<RegKey> subkeys;

    const RegKey* findSubkey(std::string_view subkeyName) const;
    RegKey* findSubkey(std::string_view subkeyName);
    RegKey& ensureSubkey(const std::string& subkeyName);
    void removeSubkey(std::string_view subkeyName);

    const RegValue* findValue(std::string_view valueName) const;
    void setValue(const std::string& valueName, RegValue value);
    void removeValue(std::string_view valueName);
};

// The hives touched by one operation, by full hive name.
using HiveSet = std::map<std::string, RegKey>;

const RegKey* findKey(const RegKey& hive, const std::vector<std::string>& parts);
RegKey* findKey(RegKey& hive, const std::vector<std::string>& parts);
RegKey& ensureKey(RegKey& hive, const std::vector<std::string>& parts);
void removeKey(RegKey& hive, const std::vector<std::string>& parts);

// What a .reg file asks for, in file order.
struct RegOperation {
    enum class Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
    Kind kind = Kind::CreateKey;
    KeyPath key;
    std::string valueName;
    RegValue value;
};

// Applies the operations to the hives they name, which must be present.
void applyOperations(HiveSet& hives, const std::vector<RegOperation>& operations);

}  // namespace tovrin::platform
