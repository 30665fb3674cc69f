#include "tests/support/temp_files.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/files/utf8_path.h"

namespace tovrin::testing {

namespace fs = std::filesystem;

#ifdef _WIN32
TempFolder::TempFolder() {
    // Windows has no mkdtemp; create_directory fails on a name already taken, so a fresh
    // random name is tried until one is new.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path() / ("tovrin-test-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}
#else
TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tovrin-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}
#endif

std::string TempFolder::file(const std::string& name) const {
    return platform::utf8Of(path_ / platform::pathFromUtf8(name));
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A read that fails half-way throws from the stream's buffer: a process's file under
    // /proc whose process ends as it is read fails so ("No such process").
    try {
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    } catch (const std::exception&) {
        return {};
    }
}

void writeFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    writeFile(file, "");
}

void replaceFile(const fs::path& file, std::string_view bytes) {
    fs::path temporary = file;
    temporary += ".other";
    writeFile(temporary, bytes);
    fs::rename(temporary, file);
}

std::string systemLineEnds(std::string_view text) {
#ifdef _WIN32
    std::string ended;
    for (const char c : text) {
        if (c == '\n') ended += '\r';
        ended += c;
    }
    return ended;
#else
    return std::string(text);
#endif
}

std::string utf16Le(std::u16string_view text) {
    // Spelled out here rather than taken from the program, so that a wrong mark there
    // shows up.
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

namespace {

void setVariable(const char* name, const char* value) {
#ifdef _WIN32
    // An empty value removes the variable.
    ::_putenv_s(name, value ? value : "");
#else
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
#endif
}

}  // namespace

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    setVariable(name, value);
}

ScopedEnv::~ScopedEnv() {
    setVariable(name_.c_str(), old_ ? old_->c_str() : nullptr);
}

}  // namespace tovrin::testing
