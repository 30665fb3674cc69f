/*
 * Maps hive names and their abbreviations to one full spelling, and splits backslash-separated key
 * paths into a checked KeyPath. parseKeyPath cuts the text at every backslash and resolves the
 * first part through canonicalHive. It then refuses any later part that is empty or holds a line
 * break or NUL, and setError reports the reason only when the caller passed an error string.
 * toString joins a KeyPath back together with backslashes.
 */
#include "platform/registry/reg_names.h"

#include <array>
#include <utility>

#include "platform/text/text_encoding.h"

namespace tovrin::platform {

namespace {

struct Hive {
    std::string_view name;
    std::string_view abbreviation;
};

// Each entry pairs a full hive name with its abbreviation; canonicalHive matches either one
// without regard to case and always returns the full name.
constexpr std::array<Hive, 5> kHives{{{"HKEY_CLASSES_ROOT", "HKCR"},
                                      {"HKEY_CURRENT_USER", "HKCU"},
                                      {"HKEY_LOCAL_MACHINE", "HKLM"},
                                      {"HKEY_USERS", "HKU"},
                                      {"HKEY_CURRENT_CONFIG", "HKCC"}}};

void setError(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
}

}  // namespace

std::string KeyPath::toString() const {
    std::string text = hive;
    for (const auto& part : parts) {
        text += '\\';
        text += part;
    }
    return text;
}

std::optional<std::string> canonicalHive(std::string_view name) {
    for (const auto& hive : kHives) {
        if (text::equalsIgnoringCase(name, hive.name) ||
            text::equalsIgnoringCase(name, hive.abbreviation)) {
            return std::string(hive.name);
        }
    }
    return std::nullopt;
}

bool isStorableName(std::string_view name) {
    // The explicit length 3 keeps the NUL inside the searched set; a view built from the literal
    // alone would stop before it.
    return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::optional<KeyPath> parseKeyPath(std::string_view path, std::string* error) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto end = path.find('\\', start);
        // With no backslash left, npos as the length takes the rest of the text, so parts always
        // gets at least one element: "" gives {""}, which is no hive, and "HKCU\\Software\\" gives
        // a trailing empty part that the loop below refuses.
        parts.emplace_back(path.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    auto hive = canonicalHive(parts.front());
    if (!hive) {
        setError(error, "Racine de registre inconnue : " + parts.front());
        return std::nullopt;
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].empty() || !isStorableName(parts[i])) {
            setError(error, "Nom de clé de registre non valide : " + std::string(path));
            return std::nullopt;
        }
    }
    // The hive part is dropped only after the checks, so a path of just "HKLM" yields empty parts,
    // meaning the hive itself.
    parts.erase(parts.begin());
    return KeyPath{std::move(*hive), std::move(parts)};
}

}  // namespace tovrin::platform
