#pragma once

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
// a name that Windows cannot spell.
std::string shortName(std::string_view utf8Name);

}  // namespace tovrin::platform::wine
