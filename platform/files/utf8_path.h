#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The program keeps file names as UTF-8 in std::string. A std::filesystem::path
// made from a plain std::string, or read back with .string(), goes through the
// ANSI code page on Windows ("café" would come out as "cafÃ©"), so every crossing
// between the two goes through these. On Linux a path is bytes and both are the
// identity, even for a name that is not valid UTF-8.
namespace tovrin::platform {

std::filesystem::path pathFromUtf8(std::string_view utf8);

std::string utf8Of(const std::filesystem::path& path);

}  // namespace tovrin::platform
