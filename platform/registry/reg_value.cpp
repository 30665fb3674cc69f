/*
 * Builds and reads RegValue in Windows's raw layout: strings as UTF-16LE units ending in a
 * two-byte NUL, and DWORDs as four little-endian bytes. fromString and fromDword produce that
 * layout, and asString and asDword read it back only for the matching types.
 */
#include "platform/registry/reg_value.h"

#include "platform/text/text_encoding.h"

namespace tovrin::platform {

RegValue RegValue::fromString(std::string_view utf8, RegType type) {
    RegValue value;
    value.type = static_cast<std::uint32_t>(type);
    for (const char16_t unit : text::utf8ToUtf16(utf8)) {
        value.data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        value.data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    // The two-byte terminator: "ab" gives 61 00 62 00 00 00.
    value.data.push_back(0);
    value.data.push_back(0);
    return value;
}

RegValue RegValue::fromDword(std::uint32_t number) {
    RegValue value;
    value.type = static_cast<std::uint32_t>(RegType::Dword);
    // Lowest byte first: 0x12345678 gives 78 56 34 12.
    for (int shift = 0; shift < 32; shift += 8) {
        value.data.push_back(static_cast<std::uint8_t>(number >> shift));
    }
    return value;
}

RegValue RegValue::fromBytes(RegType type, std::vector<std::uint8_t> bytes) {
    return RegValue{static_cast<std::uint32_t>(type), std::move(bytes)};
}

std::optional<std::string> RegValue::asString() const {
    if (type != static_cast<std::uint32_t>(RegType::Sz) &&
        type != static_cast<std::uint32_t>(RegType::ExpandSz)) {
        return std::nullopt;
    }
    // Windows does not insist on the terminating NUL, nor on an even size.
    std::u16string units;
    // Reading stops at the first zero unit and ignores a trailing odd byte, so data 61 00 62 gives
    // "a".
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0) {
            break;
        }
        units += unit;
    }
    return text::utf16ToUtf8(units);
}

std::optional<std::uint32_t> RegValue::asDword() const {
    // A REG_DWORD whose size is not four bytes yields nullopt rather than a partial number.
    if (type != static_cast<std::uint32_t>(RegType::Dword) || data.size() != 4) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
           static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
}

}  // namespace tovrin::platform
