#pragma once

#include <string>
#include <string_view>

#include "platform/registry/reg_tree.h"

// Writing regedit's .reg text, as regedit itself writes its exports.
namespace tovrin::platform::regtext {

// UTF-16LE with BOM, as regedit writes its exports.
std::string encodeUtf16Le(std::string_view utf8);

// The version 5.00 header, then `key` (named `fullPath`) and all its
// subkeys, each followed by a blank line; every line ends with `eol`.
std::string write(const RegKey& key, const std::string& fullPath, std::string_view eol);

}  // namespace tovrin::platform::regtext
