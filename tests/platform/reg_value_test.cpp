/*
 * Checks how RegValue turns text and numbers into stored bytes and back, and when its readers
 * refuse a value of the wrong type or size.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/registry/registry_store.h"

namespace tovrin::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(RegValue, TextIsStoredAsWindowsStoresIt) {
    const auto value = RegValue::fromString("é€😀");
    EXPECT_EQ(value.type, static_cast<std::uint32_t>(RegType::Sz));
    EXPECT_EQ(value.data, (Bytes{0xE9, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0x00}));
    EXPECT_EQ(value.asString(), "é€😀");
    // Even empty text keeps its two-byte terminator.
    EXPECT_EQ(RegValue::fromString("").data, (Bytes{0, 0}));
}

TEST(RegValue, TextIsReadUpToItsFirstNulWithOrWithoutTerminator) {
    EXPECT_EQ(RegValue::fromBytes(RegType::Sz, {'a', 0, 'b', 0}).asString(), "ab");
    // Reading stops at the first two-byte zero, so an ExpandSz holding two strings yields only the
    // first.
    EXPECT_EQ(RegValue::fromBytes(RegType::ExpandSz, {'a', 0, 0, 0, 'b', 0, 0, 0}).asString(), "a");
    // A lone trailing byte is dropped rather than read as half a character.
    EXPECT_EQ(RegValue::fromBytes(RegType::Sz, {'a', 0, 'b'}).asString(), "a");
    // Only text types read as text; Binary gives nothing even when its bytes would form a string.
    EXPECT_EQ(RegValue::fromBytes(RegType::Binary, {'a', 0, 0, 0}).asString(), std::nullopt);
}

TEST(RegValue, DwordIsFourLittleEndianBytes) {
    const auto value = RegValue::fromDword(0x12345678);
    EXPECT_EQ(value.data, (Bytes{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(value.asDword(), 0x12345678u);
    // asDword needs both the Dword type and exactly four bytes, stored low byte first, so
    // 0x12345678 is written as 78 56 34 12.
    EXPECT_EQ(RegValue::fromBytes(RegType::Dword, {1, 2}).asDword(), std::nullopt);
    EXPECT_EQ(RegValue::fromBytes(RegType::Binary, {1, 0, 0, 0}).asDword(), std::nullopt);
    EXPECT_EQ(RegValue::fromString("1").asDword(), std::nullopt);
}

}  // namespace
}  // namespace tovrin::platform
