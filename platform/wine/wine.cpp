#include "platform/wine/wine.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <strings.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <array>
#include <cerrno>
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

// Windows' number for UTF-8, the code page Wine gives the languages Windows has none for.
constexpr unsigned kUtf8CodePage = 65001;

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

// The C library's Unicode locale, which comes with it: its case table is Unicode's, as
// Wine's is.
locale_t unicodeLocale() {
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return locale;
}

// Wine folds case over the whole of Unicode before it hashes a name, so a capital Cyrillic,
// Greek or full-width letter must fold here too, or the short name names no file.
char16_t toLower(char16_t c) {
    // Half of a surrogate pair has no case, for Wine either.
    if (c >= 0xD800 && c <= 0xDFFF) return c;
    if (const locale_t locale = unicodeLocale()) {
        const wint_t lower = ::towlower_l(c, locale);
        return lower <= 0xFFFF ? char16_t(lower) : c;
    }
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

namespace {

using PartName = std::function<std::optional<std::string>(const std::string& utf8Name)>;

// The drive path of a Linux file, each part of it after the drive's folder as `partName`
// spells it; nothing when it spells one as nothing.
std::optional<std::string> driveName(const std::string& path, const std::string& prefixFolder,
                                     const PartName& partName) {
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
        const std::optional<std::string> spelt = partName(name);
        if (!spelt) return std::nullopt;
        out += '\\';
        out += *spelt;
    }
    if (out.size() == 2) out += '\\';
    return out;
}

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 0x7F) return false;
    return true;
}

// The language of a locale's name ("ja" in "ja_JP.UTF-8"), its country ("JP") and its
// modifier ("latin" in "sr_RS@latin").
struct LocaleName {
    std::string language, country, modifier;
};

LocaleName partsOf(std::string_view name) {
    LocaleName parts;
    const auto at = name.find('@');
    if (at != std::string_view::npos) parts.modifier = std::string(name.substr(at + 1));
    name = name.substr(0, std::min(name.find('.'), at));
    const auto underscore = name.find('_');
    parts.language = std::string(name.substr(0, underscore));
    if (underscore != std::string_view::npos)
        parts.country = std::string(name.substr(underscore + 1));
    for (char& c : parts.language) c = lowerAscii(c);
    for (char& c : parts.country) c = upperAscii(c);
    return parts;
}

bool isCLocale(std::string_view name) {
    const std::string language = partsOf(name).language;
    return language.empty() || language == "c" || language == "posix";
}

// The ANSI code page Windows gives a language. The languages Windows gives none (Hindi,
// Georgian, ...) get UTF-8 from Wine, which holds every name; they are counted with those
// of 1252 here, which gives an image's name a short name more often, never less.
unsigned codePageOfLocale(std::string_view name) {
    const LocaleName locale = partsOf(name);
    const std::string& language = locale.language;
    const auto is = [&](std::initializer_list<const char*> languages) {
        for (const char* l : languages)
            if (language == l) return true;
        return false;
    };
    if (language == "ja") return 932;
    if (language == "ko") return 949;
    if (language == "zh")
        return locale.country == "TW" || locale.country == "HK" || locale.country == "MO" ? 950
                                                                                          : 936;
    if (language == "th") return 874;
    if (language == "sr" || language == "bs" || language == "az" || language == "uz") {
        const bool cyrillic = locale.modifier == "cyrillic";
        const bool latin = locale.modifier == "latin";
        if (language == "sr") return latin ? 1250 : 1251;
        if (language == "bs") return cyrillic ? 1251 : 1250;
        return cyrillic ? 1251 : 1254;
    }
    if (is({"cs", "hu", "pl", "ro", "sk", "sl", "hr", "sq", "hsb", "dsb", "tk"})) return 1250;
    if (is({"ru", "uk", "be", "bg", "mk", "kk", "ky", "tt", "mn", "ba", "sah", "tg"})) return 1251;
    if (language == "el") return 1253;
    if (language == "tr") return 1254;
    if (language == "he") return 1255;
    if (is({"ar", "fa", "ur", "ug", "ckb", "sd", "ps"})) return 1256;
    if (is({"et", "lv", "lt"})) return 1257;
    if (language == "vi") return 1258;
    return 1252;
}

// The code pages of East Asia, whose characters take one or two bytes.
bool isDoubleByte(unsigned codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// Converts all of `in` with `convert`; false at the first character it cannot.
bool convertAll(iconv_t convert, std::string_view in, std::string* out) {
    std::string input(in);
    char* from = input.data();
    std::size_t left = input.size();
    out->clear();
    char buffer[256];
    while (left > 0) {
        char* to = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t done = ::iconv(convert, &from, &left, &to, &room);
        out->append(buffer, static_cast<std::size_t>(to - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
        // A conversion that replaced a character counts it as not reversible.
        if (done != static_cast<std::size_t>(-1) && done > 0) return false;
    }
    char* to = buffer;
    std::size_t room = sizeof buffer;
    if (::iconv(convert, nullptr, nullptr, &to, &room) == static_cast<std::size_t>(-1))
        return false;
    out->append(buffer, static_cast<std::size_t>(to - buffer));
    return true;
}

}  // namespace

std::string windowsPath(const std::string& path, const std::string& prefixFolder) {
    // Nothing to name stays nothing, as the native launch passes it.
    if (path.empty() || isWindowsPath(path)) return path;
    return *driveName(path, prefixFolder, [](const std::string& name) {
        return windowsCannotSpell(name) ? shortName(name) : name;
    });
}

std::optional<std::string> ansiWindowsPath(const std::string& path, const std::string& prefixFolder,
                                           unsigned codePage, const ShortNamer& shortNameOf) {
    if (path.empty()) return path;
    std::string local = path;
    if (isWindowsPath(path)) {
        if (fitsCodePage(path, codePage)) return path;
        const auto followed = linuxPath(path, prefixFolder);
        // A drive the prefix does not have: no program under Wine can open it, by any name.
        if (!followed) return path;
        local = *followed;
    }
    return driveName(
        local, prefixFolder, [&](const std::string& name) -> std::optional<std::string> {
            if (!windowsCannotSpell(name) && fitsCodePage(name, codePage)) return name;
            std::string spelt = shortNameOf(name);
            if (spelt.empty() || windowsCannotSpell(spelt) || !fitsCodePage(spelt, codePage))
                return std::nullopt;
            return spelt;
        });
}

unsigned ansiCodePage(const char* lcAll, const char* lcCtype, const char* lang, bool installed) {
    const auto set = [](const char* value) { return value && *value; };
    std::string_view name = "C";
    if (installed) name = set(lcAll) ? lcAll : set(lcCtype) ? lcCtype : set(lang) ? lang : "C";
    if (isCLocale(name) && set(lcAll)) name = lcAll;
    return codePageOfLocale(name);
}

unsigned ansiCodePage(const std::optional<std::string>& localeSetting) {
    const char* lcAll = std::getenv("LC_ALL");
    const char* lcCtype = std::getenv("LC_CTYPE");
    std::string value;
    if (localeSetting) {
        const auto equals = localeSetting->find('=');
        value = localeSetting->substr(equals + 1);
        (localeSetting->starts_with("LC_ALL=") ? lcAll : lcCtype) = value.c_str();
    }
    // Whether the C library can set the whole locale the environment names, as Wine asks it
    // to; the added setting names C.UTF-8, which is always there, and Wine's code page is
    // then 1252 either way.
    const locale_t locale = ::newlocale(LC_ALL_MASK, "", locale_t(0));
    if (locale) ::freelocale(locale);
    return ansiCodePage(lcAll, lcCtype, std::getenv("LANG"), locale != locale_t(0));
}

bool fitsCodePage(std::string_view utf8, unsigned codePage) {
    if (!text::isValidUtf8(utf8)) return false;
    if (isAscii(utf8)) return true;
    if (codePage == kUtf8CodePage) return true;
    const std::string name = "CP" + std::to_string(codePage);
    const iconv_t there = ::iconv_open(name.c_str(), "UTF-8");
    if (there == reinterpret_cast<iconv_t>(-1)) return false;
    const iconv_t back = ::iconv_open("UTF-8", name.c_str());
    std::string encoded, decoded;
    // There and back: a character that the code page only holds in another form (a letter
    // and its accent apart) comes back different, and is not what Windows would hand on.
    bool fits = back != reinterpret_cast<iconv_t>(-1) && convertAll(there, utf8, &encoded) &&
                convertAll(back, encoded, &decoded) && decoded == utf8;
    // A code page of one byte a character holds each character in one byte: the C library
    // writes a Vietnamese letter missing from 1258 as its letter and accent apart, which
    // Windows does not do for a program's arguments.
    if (fits && !isDoubleByte(codePage)) fits = encoded.size() == characterCount(utf8);
    ::iconv_close(there);
    if (back != reinterpret_cast<iconv_t>(-1)) ::iconv_close(back);
    return fits;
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
