/*
 * Helpers for the catalogue tests: a temporary folder made by mkdtemp and removed whole on
 * destruction, raw byte reads and writes, a UTF-16LE encoder, and a replacement by rename that
 * acts like another program's save.
 */
#include "temp_folder.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace tovrin::test {

TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tovrin-catalogue-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, which is why the writable buffer is passed.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // The error_code form keeps the destructor from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty string, because the failed stream ends the iterator range at
    // once.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Writes the byte-order mark FF FE, then each UTF-16 unit low byte first: 'k' (0x006B) gives 6B
// 00.
std::string utf16Le(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

void replaceBytes(const std::string& path, const std::string& bytes) {
    // Made in the same folder, so the rename stays on one file system and replaces the old file.
    const std::string temporary = path + ".other";
    writeBytes(temporary, bytes);
    std::filesystem::rename(temporary, path);
}

}  // namespace tovrin::test
