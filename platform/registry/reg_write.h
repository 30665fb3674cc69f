#pragma once

#include <optional>
#include <string>

#include "platform/registry/reg_names.h"
#include "platform/registry/reg_value.h"

namespace tovrin::platform {

// What a WScript.Shell RegWrite call asks to store.
struct RegWriteRequest {
    KeyPath key;
    std::string valueName;  // "" for the key's default value
    RegValue value;
};

// Reads RegWrite's three arguments as WScript.Shell does: "HKCU\\Key\\Name"
// names a value, "HKCU\\Key\\" the key's default value; REG_DWORD and
// REG_BINARY take a number (decimal, "&H" or "0x" hexadecimal, negative
// numbers as two's complement). On failure, *error says why in French.
std::optional<RegWriteRequest> parseRegWrite(const std::string& name, const std::string& value,
                                             const std::string& type, std::string* error);

}  // namespace tovrin::platform
