#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Sections, keys and file names of the catalogue, declared once.
namespace tovrin::layout {

inline constexpr const char* kSectionConfig = "config";
inline constexpr const char* kKeyConfig = "config";
inline constexpr const char* kSectionExe = "exe";
inline constexpr const char* kKeyExe = "exe";
inline constexpr const char* kSectionIsos = "isos";
inline constexpr const char* kKeyDir = "dir";
inline constexpr const char* kSectionCount = "nombre_de_jeux";
inline constexpr const char* kKeyNbr = "nbr";
inline constexpr const char* kKeySys = "sys";
inline constexpr const char* kSectionJeux = "jeux";
inline constexpr const char* kSectionNom = "nom";
inline constexpr const char* kSectionImage = "image";
// Underscore in the section, hyphen in the folder of the profile files.
inline constexpr const char* kSectionConfigJeux = "config_jeux";
inline constexpr const char* kProfileFolder = "config-jeux";

// Between a folder and a name in the paths the program makes and shows: a Windows user
// reads "C:\Jeux\Tovrin\Tovrin.ini", as the system itself writes it.
#ifdef _WIN32
inline constexpr const char* kFolderSeparator = "\\";
#else
inline constexpr const char* kFolderSeparator = "/";
#endif

std::string jeuxKey(int n);
std::string nomKey(int n);
std::string imageKey(int n);
std::string pluginKey(int n);
std::string profileKey(int n);
std::string profileFileName(int n);  // "jeux" + n + ".reg"

// appFolder + kFolderSeparator + programBaseName + ".ini"
std::string catalogueFile(const std::string& appFolder, const std::string& programBaseName);

// The catalogue of whatever knows the program's folder and base name: the windows ask it
// of their services, which this layer cannot name.
template <class Where>
requires requires(const Where& where) {
    where.appFolder;
    where.programBaseName;
}
std::string catalogueOf(const Where& where) {
    return catalogueFile(where.appFolder, where.programBaseName);
}

// What the user reads when the catalogue could not be stored: which file, and what to check.
std::string writeFailedMessage(const std::string& file);

// Why the catalogue cannot hold a name or path, for the user: `what` names it ("le nom",
// "le chemin de l'image CD"), followed by the value and the reason. Nothing when it can:
// only a line break or a NUL, which would end the value's line, is refused.
std::optional<std::string> refusalOf(const std::string& what, std::string_view value);

// Game numbers and the count "nbr" are 16-bit: the largest count the catalogue can hold.
constexpr std::int16_t kLargestCount = 32767;

// The VB CInt conversion the program applies to "config" and "nbr": blanks
// around, an optional sign, decimal digits, an optional fraction rounded half
// to even. Empty text, letters or a result outside -32768..32767 give nothing.
std::optional<std::int16_t> toInt16(std::string_view text);

}  // namespace tovrin::layout
