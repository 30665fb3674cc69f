#pragma once

#include <string>

#include "platform/registry/reg_text_writer.h"
#include "platform/registry/reg_tree.h"

// What both .reg targets start from: the player's registry as the program
// and a plugin leave it.
namespace tovrin::fuzz {

inline constexpr const char* kUser = "HKEY_CURRENT_USER";

inline platform::RegKey baseUserHive() {
    using platform::RegValue;
    platform::RegKey hive{kUser, {}, {}};
    platform::RegKey& gpu =
        platform::ensureKey(hive, {"Software", "Vision Thing", "PSEmu Pro", "GPU", "PeteSoft"});
    gpu.setValue("Résolution", RegValue::fromDword(640));
    gpu.setValue("", RegValue::fromString("défaut"));
    platform::ensureKey(hive, {"Software", "epsxe", "config"})
        .setValue("VideoPlugin", RegValue::fromString("gpuPeopsSoft.dll"));
    return hive;
}

inline std::string textOfHive(const platform::RegKey& hive, const std::string& name) {
    return platform::regtext::write(hive, name, "\n");
}

// The hives after the operations, from `base` and empty ones for the others.
inline platform::HiveSet applied(const platform::RegKey& base,
                                 const std::vector<platform::RegOperation>& operations) {
    platform::HiveSet hives{{kUser, base}};
    for (const platform::RegOperation& operation : operations) {
        hives.try_emplace(operation.key.hive, platform::RegKey{operation.key.hive, {}, {}});
    }
    platform::applyOperations(hives, operations);
    return hives;
}

}  // namespace tovrin::fuzz
