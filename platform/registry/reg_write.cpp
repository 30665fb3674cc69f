/*
 * Turns the three string arguments of a RegWrite call into a key path, a value name and a typed
 * value. parseRegWrite splits the name at its last backslash and checks the value name and the key
 * path. It then hands the value text and type to convertValue, which uses parseNumber for the
 * numeric types. Each step stops at its first failure, leaving the reason in *error when a pointer
 * is given.
 */
#include "platform/registry/reg_write.h"

#include <cstdint>
#include <utility>

#include "platform/text/text_encoding.h"

namespace tovrin::platform {

namespace {

void setError(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
}

// Only spaces and tabs are trimmed at both ends; any other whitespace reaches the digit loop and
// fails there.
std::optional<std::uint32_t> parseNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    unsigned base = 10;
    // The prefix counts only when more text follows it, so a bare "&H" or "0x" stays in base 10
    // and then fails on its second character.
    if (text.size() > 2 && (text.starts_with("&H") || text.starts_with("&h") ||
                            text.starts_with("0x") || text.starts_with("0X"))) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
        // Checked after every digit, so the 64-bit magnitude stays far below its own limit and
        // cannot wrap.
        if (magnitude > 0xFFFFFFFFull) {
            return std::nullopt;
        }
    }
    if (negative) {
        // Negative numbers become two's complement: "-1" gives 0x100000000 - 1 = 0xFFFFFFFF,
        // "-2147483648" gives 0x80000000, and "-0" gives 0x100000000, which the cast turns into 0.
        if (magnitude > 0x80000000ull) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(0x100000000ull - magnitude);
    }
    return static_cast<std::uint32_t>(magnitude);
}

std::optional<RegValue> convertValue(const std::string& value, const std::string& type,
                                     std::string* error) {
    // The type is compared after text::foldCase, and an empty type is taken as REG_SZ.
    const std::string kind = text::foldCase(type);
    if (kind.empty() || kind == "REG_SZ") {
        return RegValue::fromString(value);
    }
    if (kind == "REG_EXPAND_SZ") {
        return RegValue::fromString(value, RegType::ExpandSz);
    }
    if (kind == "REG_DWORD" || kind == "REG_BINARY") {
        const auto number = parseNumber(value);
        if (!number) {
            setError(error, "Valeur numérique non valide : " + value);
            return std::nullopt;
        }
        RegValue result = RegValue::fromDword(*number);
        // REG_BINARY also takes a number: the value that RegValue::fromDword builds is kept, and
        // only its type is relabelled.
        if (kind == "REG_BINARY") {
            result.type = static_cast<std::uint32_t>(RegType::Binary);
        }
        return result;
    }
    setError(error, "Type de valeur de registre non pris en charge : " + type);
    return std::nullopt;
}

}  // namespace

std::optional<RegWriteRequest> parseRegWrite(const std::string& name, const std::string& value,
                                             const std::string& type, std::string* error) {
    // The last backslash splits the key from the value. "HKCU\\Key\\" therefore gives an empty
    // value name, the key's default value, and a name with no backslash at all is rejected.
    const auto separator = name.rfind('\\');
    if (separator == std::string::npos) {
        setError(error, "Nom de valeur de registre non valide : " + name);
        return std::nullopt;
    }
    std::string valueName = name.substr(separator + 1);
    if (!isStorableName(valueName)) {
        setError(error, "Nom de valeur de registre non valide : " + name);
        return std::nullopt;
    }
    auto key = parseKeyPath(std::string_view(name).substr(0, separator), error);
    if (!key) {
        return std::nullopt;
    }
    auto converted = convertValue(value, type, error);
    if (!converted) {
        return std::nullopt;
    }
    return RegWriteRequest{std::move(*key), std::move(valueName), std::move(*converted)};
}

}  // namespace tovrin::platform
