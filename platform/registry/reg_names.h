#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::platform {

// A registry key named from its hive down, e.g. HKEY_CURRENT_USER and
// {"Software", "epsxe", "config"}.
struct KeyPath {
    std::string hive;  // always the full name: "HKEY_CURRENT_USER"
    std::vector<std::string> parts;

    std::string toString() const;
};

// "HKCU" or "hkey_current_user" -> "HKEY_CURRENT_USER"; nullopt when the
// name is not a hive.
std::optional<std::string> canonicalHive(std::string_view name);

// Splits "HKCU\\Software\\epsxe" into a key path. Empty parts and line
// breaks are refused: they could not be written back to a .reg file.
// On failure, *error says why in French.
std::optional<KeyPath> parseKeyPath(std::string_view path, std::string* error);

// Line breaks and NULs cannot stand in a .reg file's quoted names.
bool isStorableName(std::string_view name);

}  // namespace tovrin::platform
