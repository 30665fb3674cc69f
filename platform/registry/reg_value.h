#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::platform {

// Any other type number is kept as it is, with its raw bytes.
enum class RegType : std::uint32_t {
    None = 0,
    Sz = 1,
    ExpandSz = 2,
    Binary = 3,
    Dword = 4,
    MultiSz = 7,
    Qword = 11
};

// A registry value as Windows stores it: a type number and raw bytes
// (strings are UTF-16LE with their terminating NUL).
struct RegValue {
    std::uint32_t type = static_cast<std::uint32_t>(RegType::None);
    std::vector<std::uint8_t> data;

    static RegValue fromString(std::string_view utf8, RegType type = RegType::Sz);
    static RegValue fromDword(std::uint32_t value);
    static RegValue fromBytes(RegType type, std::vector<std::uint8_t> bytes);

    // The text of a REG_SZ or REG_EXPAND_SZ value, up to its first NUL.
    std::optional<std::string> asString() const;
    // The number of a four-byte REG_DWORD value.
    std::optional<std::uint32_t> asDword() const;

    bool operator==(const RegValue&) const = default;
};

}  // namespace tovrin::platform
