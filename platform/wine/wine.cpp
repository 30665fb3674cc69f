#include "platform/wine/wine.h"

#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <strings.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/files/utf8_path.h"
#include "platform/processes/program_lookup.h"
#include "platform/text/text_encoding.h"

namespace tovrin::platform::wine {

namespace fs = std::filesystem;

namespace {

// Where the PE header's offset sits in the DOS header, and a bound on it: real
// programs keep it within the first few hundred bytes.
constexpr std::streamoff kPeOffsetField = 0x3C;
constexpr std::uint32_t kMaxPeOffset = 1u << 20;

bool isDriveLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The prefix's drives: letter (lower case) and the folder it leads to.
std::vector<std::pair<char, fs::path>> drives(const std::string& prefixFolder) {
    std::vector<std::pair<char, fs::path>> found;
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator(pathFromUtf8(prefixFolder) / "dosdevices", error)) {
        const std::string name = utf8Of(entry.path().filename());
        if (name.size() != 2 || !isDriveLetter(name[0]) || name[1] != ':') continue;
        std::error_code unresolved;
        fs::path target = fs::canonical(entry.path(), unresolved);
        if (!unresolved && fs::is_directory(target, unresolved))
            found.emplace_back(lowerAscii(name[0]), std::move(target));
    }
    return found;
}

// How many leading components of `path` are `folder`; -1 when `folder` does not hold it.
int depthInside(const fs::path& folder, const fs::path& path) {
    auto f = folder.begin();
    auto p = path.begin();
    int depth = 0;
    for (; f != folder.end(); ++f, ++p, ++depth) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *f != *p) return -1;
    }
    return depth;
}

bool windowsCannotSpell(std::string_view name) {
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("\"*?<>|:\\").find(c) != std::string_view::npos)
            return true;
    return false;
}

// Wine folds case over Unicode; the letters of Latin-1 cover what a game's file name holds.
char16_t toLower(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    return c;
}

char16_t toUpper(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
    return c;
}

// The characters a short name may not hold; they become '_'.
bool invalidInShortName(char16_t c) {
    return c > 0x7F ||
           std::u16string_view(u"*?<>|\"+=,;[] ~.").find(c) != std::u16string_view::npos;
}

}  // namespace

bool isWindowsProgram(const std::string& path) {
    const fs::path file = pathFromUtf8(path);
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return false;
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 4> bytes{};
    if (!in.read(reinterpret_cast<char*>(bytes.data()), 2) || bytes[0] != 'M' || bytes[1] != 'Z')
        return false;
    if (!in.seekg(kPeOffsetField) || !in.read(reinterpret_cast<char*>(bytes.data()), 4))
        return false;
    const std::uint32_t offset =
        bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    if (offset > kMaxPeOffset) return false;
    if (!in.seekg(offset) || !in.read(reinterpret_cast<char*>(bytes.data()), 4)) return false;
    return bytes == std::array<unsigned char, 4>{'P', 'E', 0, 0};
}

std::optional<std::string> findWine() {
    const ProgramLookup lookup = findOnSearchPath("wine", currentSearchPath());
    if (lookup.outcome != ProgramLookup::Outcome::Found) return std::nullopt;
    return lookup.path;
}

std::optional<std::string> utf8LocaleSetting(const char* lcAll, const char* lcCtype,
                                             const char* lang) {
    const auto set = [](const char* value) { return value && *value; };
    // The order in which the C library picks the character set's locale.
    const char* name = set(lcAll) ? lcAll : set(lcCtype) ? lcCtype : set(lang) ? lang : "C";
    bool utf8 = false;
    // A locale that is not installed falls back to C, as it does for Wine.
    if (const locale_t locale = ::newlocale(LC_CTYPE_MASK, name, locale_t(0))) {
        const char* codeset = ::nl_langinfo_l(CODESET, locale);
        utf8 = codeset && ::strcasecmp(codeset, "UTF-8") == 0;
        ::freelocale(locale);
    }
    if (utf8) return std::nullopt;
    // C.UTF-8 comes with the C library itself, so it is there on every system.
    return std::string(set(lcAll) ? "LC_ALL" : "LC_CTYPE") + "=C.UTF-8";
}

std::optional<std::string> utf8LocaleSetting() {
    return utf8LocaleSetting(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

std::string prefix() {
    if (const char* set = std::getenv("WINEPREFIX"); set && *set)
        return utf8Of(fs::absolute(pathFromUtf8(set)).lexically_normal());
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : "/";
    }
    return utf8Of(pathFromUtf8(home) / ".wine");
}

bool isWindowsPath(std::string_view path) {
    if (path.size() >= 3 && isDriveLetter(path[0]) && path[1] == ':' &&
        (path[2] == '\\' || path[2] == '/'))
        return true;
    return path.starts_with("\\\\");
}

std::string windowsPath(const std::string& path, const std::string& prefixFolder) {
    // Nothing to name stays nothing, as the native launch passes it.
    if (path.empty() || isWindowsPath(path)) return path;
    std::error_code error;
    const fs::path given = pathFromUtf8(path);
    fs::path full = fs::weakly_canonical(fs::absolute(given), error);
    if (error) full = fs::absolute(given).lexically_normal();

    char letter = 'z';
    int depth = 0;
    bool matched = false;
    for (const auto& [drive, folder] : drives(prefixFolder)) {
        const int d = depthInside(folder, full);
        if (d > depth || (d >= 0 && !matched)) {
            letter = drive;
            depth = d;
            matched = true;
        }
    }
    std::string out{upperAscii(letter), ':'};
    int index = 0;
    for (const fs::path& part : full) {
        if (index++ < std::max(depth, 1)) continue;  // the drive's folder, or the root
        const std::string name = utf8Of(part);
        if (name.empty()) continue;
        out += '\\';
        out += windowsCannotSpell(name) ? shortName(name) : name;
    }
    if (out.size() == 2) out += '\\';
    return out;
}

std::optional<std::string> linuxPath(const std::string& path, const std::string& prefixFolder) {
    if (!isWindowsPath(path)) return path;
    if (!isDriveLetter(path[0])) return std::nullopt;
    const fs::path drive = pathFromUtf8(prefixFolder) / "dosdevices" /
                           pathFromUtf8(std::string{lowerAscii(path[0]), ':'});
    std::error_code error;
    const fs::path folder = fs::canonical(drive, error);
    if (error) return std::nullopt;
    std::string rest = path.substr(3);
    for (char& c : rest)
        if (c == '\\') c = '/';
    return utf8Of((folder / pathFromUtf8(rest)).lexically_normal());
}

std::string shortName(std::string_view utf8Name) {
    static constexpr std::string_view kHashChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    const std::u16string name = text::utf8ToUtf16(utf8Name);
    if (name.empty()) return {};
    const std::size_t end = name.size();

    std::uint16_t hash = 0xBEEF;
    for (std::size_t i = 0; i + 1 < end; ++i)
        hash = std::uint16_t((hash << 3) ^ (hash >> 5) ^ toLower(name[i]) ^
                             (toLower(name[i + 1]) << 8));
    hash = std::uint16_t((hash << 3) ^ (hash >> 5) ^ toLower(name[end - 1]));

    // The extension starts at the last dot, neither the first nor the last character.
    std::size_t ext = std::u16string::npos;
    for (std::size_t i = 1; i + 1 < end; ++i)
        if (name[i] == u'.') ext = i;

    std::u16string out;
    std::size_t i = 0;
    for (; i < 4 && i < end && i != ext; ++i)
        out += invalidInShortName(name[i]) ? u'_' : toUpper(name[i]);
    out.append(5 - out.size(), u'~');
    out += char16_t(kHashChars[(hash >> 10) & 0x1F]);
    out += char16_t(kHashChars[(hash >> 5) & 0x1F]);
    out += char16_t(kHashChars[hash & 0x1F]);
    if (ext != std::u16string::npos) {
        out += u'.';
        for (std::size_t e = ext + 1; e < end && e <= ext + 3; ++e)
            out += invalidInShortName(name[e]) ? u'_' : toUpper(name[e]);
    }
    return text::utf16ToUtf8(out);
}

}  // namespace tovrin::platform::wine
