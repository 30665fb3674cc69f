#pragma once

#include <string>
#include <string_view>

// Windows' W functions take UTF-16 in wchar_t; the program keeps UTF-8. Every text that
// crosses into or out of a system call on Windows goes through these two.
namespace tovrin::text {

// Malformed UTF-8 becomes U+FFFD, as utf8ToUtf16 makes it.
std::wstring widen(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string narrow(std::wstring_view wide);

}  // namespace tovrin::text
