#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/reg_tree.h"

// Reading regedit's .reg text: the format of exported profiles and of the
// store's own hive files.
namespace tovrin::platform::regtext {

inline constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
inline constexpr std::string_view kHeader4 = "REGEDIT4";

// The file's bytes as UTF-8 text: UTF-16LE when it starts with its BOM,
// UTF-8 when valid (BOM or not), Windows-1252 otherwise.
std::string decode(std::string_view bytes);

struct ParseError {
    int line = 0;
    std::string reason;  // French
};

// What the text asks for, or nullopt and the first fault.
std::optional<std::vector<RegOperation>> parse(std::string_view text, ParseError* error);

// What a .reg file asks for, or nullopt and, in *error, why in French: the file could not
// be read, or which of its lines is at fault.
std::optional<std::vector<RegOperation>> readFile(const std::filesystem::path& file,
                                                  std::string* error);

}  // namespace tovrin::platform::regtext
