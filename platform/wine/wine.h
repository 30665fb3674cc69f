#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What the launcher needs to know to drive a Windows emulator through Wine: whether a
// file is a Windows program, where the user's Wine is, and how Wine names a Linux file.
namespace tovrin::platform::wine {

// Debian's package that brings the `wine` command.
inline constexpr const char* kWinePackage = "wine";

// A Windows program (or library): the "MZ" header whose offset at 0x3C leads to the
// "PE\0\0" signature. The name of the file plays no part.
bool isWindowsProgram(const std::string& path);

// The `wine` command found on PATH, as an absolute path; nothing when Wine is not
// installed. The application folder is not searched: Wine is the user's.
std::optional<std::string> findWine();

// Wine converts its arguments and the file names it meets with the character set of the
// locale in force: in the C locale of a bare session an "É" in an image's name is lost and
// the emulator cannot open it. The setting ("LC_CTYPE=C.UTF-8", or "LC_ALL=C.UTF-8" when
// LC_ALL rules) that gives Wine UTF-8, or nothing when the locale in force already uses it.
// The values are those of LC_ALL, LC_CTYPE and LANG; a null one is unset.
std::optional<std::string> utf8LocaleSetting(const char* lcAll, const char* lcCtype,
                                             const char* lang);
// The same for our own environment.
std::optional<std::string> utf8LocaleSetting();

// The prefix Wine will use: $WINEPREFIX when set, else ~/.wine.
std::string prefix();

// "C:\..." or "\\server\..." (either slash after the drive): a path written for Windows,
// which passes to Wine as it is.
bool isWindowsPath(std::string_view path);

// The name a Windows program under Wine reaches a Linux file by: the drive of the prefix
// whose folder holds the file (the longest match), else Z: with the whole path. A path
// already written for Windows, or an empty one, comes back unchanged. A relative path is taken from
// the current folder. A file name that Windows cannot spell (a '"', '*', '?', '<', '>', '|' or ':'
// in it) is given by the short name Wine makes up for it.
std::string windowsPath(const std::string& path, const std::string& prefixFolder);

// The other way, for a catalogue written on Windows: the Linux file a drive path stands
// for, through the prefix's drives; nothing when its drive is unknown. A path that is
// not a Windows path comes back unchanged.
std::optional<std::string> linuxPath(const std::string& path, const std::string& prefixFolder);

// Wine's short name (8.3, with '~' and a hash) for a long file name, as it shows one for
// a name that Windows cannot spell or that is no 8.3 name. Always plain ASCII.
std::string shortName(std::string_view utf8Name);

// The ANSI code page Wine gives the Windows programs it starts, which is the one an ANSI
// program (the emulator) receives its arguments in. Wine takes it from the locale of the
// character set as the C library sets it from the environment, the way Windows takes it
// from the system's language: 932 for Japanese, 1251 for Russian, 1252 for French or
// English, and 1252 in the C locale. When the locale named is not installed, the C library
// keeps the C locale, and Wine then reads LC_ALL's name by itself.
// `installed` tells whether the locale the environment names is installed.
unsigned ansiCodePage(const char* lcAll, const char* lcCtype, const char* lang, bool installed);
// The same for the environment Wine is started with: ours, with `localeSetting`
// ("LC_CTYPE=C.UTF-8", see utf8LocaleSetting) when one is added.
unsigned ansiCodePage(const std::optional<std::string>& localeSetting);

// Whether an ANSI program receives `utf8` whole through `codePage`: each character has its
// own code there (not a look-alike, not the '?' that stands for the missing ones).
bool fitsCodePage(std::string_view utf8, unsigned codePage);

// What an ANSI program under Wine is handed for a Linux file: the name windowsPath() gives,
// with each part that `codePage` cannot hold given by its short name as well, so that the
// program can open it. `shortNameOf` is Wine's way of naming a part (shortName above),
// whose names always fit; nothing when one it gives does not. A path written for Windows
// is followed through the prefix's drives first when it does not fit.
using ShortNamer = std::function<std::string(std::string_view utf8Name)>;
std::optional<std::string> ansiWindowsPath(const std::string& path, const std::string& prefixFolder,
                                           unsigned codePage,
                                           const ShortNamer& shortNameOf = shortName);

}  // namespace tovrin::platform::wine
