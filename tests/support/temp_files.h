#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/utf8_path.h"

// The tests' scratch files, without Qt: a temporary folder, whole files read and written,
// and an environment variable set for one test.
namespace tovrin::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const {
        return path_ / platform::pathFromUtf8(name);
    }
    // A file of the folder, named as the catalogue's functions take it.
    std::string file(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// The whole file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);
// Replaces the file's bytes; throws when they could not be written, so that a test
// never goes on over a fixture that is not there.
void writeFile(const std::filesystem::path& file, std::string_view bytes);
// An empty file, and the folders above it when missing.
void touch(const std::filesystem::path& file);
// What another program's safe save does: a new file renamed over the old one.
void replaceFile(const std::filesystem::path& file, std::string_view bytes);
// A new file's lines as this system ends them: LF on Linux, CR LF on Windows.
std::string systemLineEnds(std::string_view text);
// Notepad's "Unicode": the text as UTF-16LE after its byte-order mark.
std::string utf16Le(std::u16string_view text);

// Sets an environment variable (or removes it, for no value) for one test, and puts
// back what it was.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace tovrin::testing
