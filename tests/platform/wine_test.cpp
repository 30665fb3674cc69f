// How the launcher recognises a Windows program, finds Wine and names a Linux file for a
// Windows program under Wine. The prefixes here are folders made by hand, as Wine lays
// them out: dosdevices/<letter>: links to each drive's folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/wine/wine.h"
#include "tests/support/child_processes.h"

namespace fs = std::filesystem;
using namespace tovrin::platform;
namespace support = tovrin::testing;
using support::ScopedEnv;
using support::TempFolder;

namespace {

// The smallest header Windows' loader would look at: "MZ", the PE offset at 0x3C, and
// the signature there.
std::string peHeader(std::uint32_t offset,
                     const std::string& signature = std::string("PE\0\0", 4)) {
    std::string bytes(std::max<std::size_t>(offset + signature.size(), 0x40), '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    for (int i = 0; i < 4; ++i) bytes[0x3C + i] = char((offset >> (8 * i)) & 0xFF);
    bytes.replace(offset, signature.size(), signature);
    return bytes;
}

}  // namespace

TEST(Wine, AWindowsProgramIsKnownByItsHeaderNotItsName) {
    TempFolder dir;
    struct Case {
        const char* name;
        std::string bytes;
        bool windows;
    };
    const Case cases[] = {
        {"epsxe.exe", peHeader(0x80), true},
        {"epsxe sans extension", peHeader(0x80), true},
        {"signature right after the DOS header", peHeader(0x40), true},
        {"script.exe", "#!/bin/sh\necho epsxe\n", false},
        {"elf.exe",
         std::string("\x7F"
                     "ELF\2\1\1",
                     7) +
             std::string(60, '\0'),
         false},
        {"dos only.exe", peHeader(0x80, "NE\0\0"), false},
        {"offset past the end.exe", peHeader(0x80).substr(0, 0x60), false},
        {"offset far away.exe", peHeader(0x80).replace(0x3C, 4, "\xFF\xFF\xFF\x7F", 4), false},
        {"MZ alone.exe", "MZ", false},
        {"empty.exe", "", false},
    };
    for (const Case& c : cases) {
        support::writeFile(dir / c.name, c.bytes);
        EXPECT_EQ(wine::isWindowsProgram((dir / c.name).string()), c.windows) << c.name;
    }
    fs::create_directory(dir / "folder.exe");
    EXPECT_FALSE(wine::isWindowsProgram((dir / "folder.exe").string()));
    EXPECT_FALSE(wine::isWindowsProgram((dir / "missing.exe").string()));
    EXPECT_FALSE(wine::isWindowsProgram(""));
}

TEST(Wine, ShortNamesAreWinesOwn) {
    // Read back from `wine cmd /c dir /x` on Wine 8.
    const std::pair<const char*, const char*> cases[] = {
        {"Final \"Fan\" VII.bin", "FINA~MLS.BIN"},
        {"plain name.bin", "PLAI~0JK.BIN"},
        {"a\"b.iso", "A_B~~XV1.ISO"},
        {"Élan* vital?.img", "_LAN~1WS.IMG"},
        {"x<y>z|w.bin", "X_Y_~PD0.BIN"},
        // Wine folds the case of every alphabet before it hashes, not only Latin-1's.
        {"ファイナルファンタジー.bin", "____~UMU.BIN"},
        {"ファイナルファンタジーＶＩＩ.bin", "____~VMP.BIN"},
        {"Тетрис.bin", "____~QGH.BIN"},
        {"ΑΒΓ δ.img", "____~FJE.IMG"},
        {"Œuvre Ωmega.iso", "_UVR~0MQ.ISO"},
        {"Łódź.bin", "__D_~ROH.BIN"},
        {"Élan vital.iso", "_LAN~CY1.ISO"},
        {"ゲーム", "___~~NWP"},
        {"😀 smile.bin", "___S~WTP.BIN"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(wine::shortName(name), expected) << name;
}

// Wine's code page for its programs, as GetACP() gives it under Wine 8 started in each
// locale (installed with localedef, or not).
TEST(Wine, WinesCodePageFollowsTheLocaleOfTheCharacterSet) {
    struct Case {
        const char *lcAll, *lcCtype, *lang;
        bool installed;
        unsigned codePage;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, true, 1252},
        {"C.UTF-8", nullptr, nullptr, true, 1252},
        {nullptr, "C.UTF-8", "ja_JP.UTF-8", true, 1252},  // LC_CTYPE before LANG
        {nullptr, nullptr, "ja_JP.UTF-8", true, 932},
        {nullptr, "ja_JP.UTF-8", nullptr, true, 932},
        {nullptr, "ru_RU.UTF-8", "fr_FR.UTF-8", true, 1251},
        {nullptr, nullptr, "fr_FR.UTF-8", true, 1252},
        {nullptr, nullptr, "pl_PL.UTF-8", true, 1250},
        {nullptr, nullptr, "el_GR.UTF-8", true, 1253},
        {nullptr, nullptr, "zh_CN.UTF-8", true, 936},
        {nullptr, nullptr, "zh_TW.UTF-8", true, 950},
        {nullptr, nullptr, "ko_KR.UTF-8", true, 949},
        {nullptr, nullptr, "sr_RS@latin", true, 1250},
        {nullptr, nullptr, "sr_RS.UTF-8", true, 1251},
        // Not installed: the C library keeps C, and Wine reads LC_ALL's name by itself.
        {nullptr, nullptr, "ja_JP.UTF-8", false, 1252},
        {"ru_RU.UTF-8", "ja_JP.UTF-8", nullptr, false, 1251},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wine::ansiCodePage(c.lcAll, c.lcCtype, c.lang, c.installed), c.codePage)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCtype ? c.lcCtype : "-") << " "
            << (c.lang ? c.lang : "-") << (c.installed ? "" : " (not installed)");
    }
    // The UTF-8 locale the launcher adds for Wine when ours is not one.
    EXPECT_EQ(wine::ansiCodePage(std::string("LC_CTYPE=C.UTF-8")), 1252u);
    EXPECT_EQ(wine::ansiCodePage(std::string("LC_ALL=C.UTF-8")), 1252u);
}

TEST(Wine, TextFitsACodePageOnlyWithCharactersOfItsOwn) {
    struct Case {
        const char* text;
        unsigned codePage;
        bool fits;
    };
    const Case cases[] = {
        {"Z:\\jeux\\ff7.bin", 1252, true},
        {"Élan « vital » œuvre €.bin", 1252, true},
        {"ファイナル.bin", 1252, false},
        {"Łódź.bin", 1252, false},  // no look-alike "L"
        {"Łódź.bin", 1250, true},
        {"ファイナル.bin", 932, true},
        {"Тетрис.bin", 932, true},
        {"Élan.bin", 932, false},
        {"Тетрис.bin", 1251, true},
        {"Việt.bin", 1258, false},  // 1258 holds ệ only as e, ̂ and ̣ apart
        {"Viêt.bin", 1258, true},
        {"ファイナル.bin", 65001, true},
        {"\xFF\xFE.bin", 1252, false},  // no UTF-8 at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(wine::fitsCodePage(c.text, c.codePage), c.fits) << c.text << " " << c.codePage;
}

// An ANSI program is handed each part of a path that its code page holds as it is, the
// others by Wine's short names; when a short name does not fit either, nothing.
TEST(Wine, AnAnsiProgramGetsShortNamesForWhatItsCodePageCannotHold) {
    TempFolder dir;
    const fs::path prefix = dir / "prefix";
    fs::create_directories(prefix / "dosdevices");
    fs::create_directories(prefix / "drive_c");
    fs::create_symlink("../drive_c", prefix / "dosdevices" / "c:");
    const std::string drive = (prefix / "drive_c").string();
    struct Case {
        std::string path;
        unsigned codePage;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {drive + "/jeux/Élan vital.iso", 1252, "C:\\jeux\\Élan vital.iso"},
        {drive + "/jeux/Élan vital.iso", 932, "C:\\jeux\\_LAN~CY1.ISO"},
        {drive + "/ファイナルファンタジー/ff7.bin", 1252, "C:\\____~M5O\\ff7.bin"},
        {drive + "/jeux/ファイナルファンタジー.bin", 1252, "C:\\jeux\\____~UMU.BIN"},
        {drive + "/jeux/ファイナルファンタジー.bin", 932, "C:\\jeux\\ファイナルファンタジー.bin"},
        {drive + "/jeux/Final \"Fan\" VII.bin", 1252, "C:\\jeux\\FINA~MLS.BIN"},
        // Written on Windows: followed through the drive when it does not fit.
        {"C:\\jeux\\ファイナルファンタジー.bin", 1252, "C:\\jeux\\____~UMU.BIN"},
        {"C:\\jeux\\Élan vital.iso", 1252, "C:\\jeux\\Élan vital.iso"},
        {"Q:\\jeux\\ファイナルファンタジー.bin", 1252, "Q:\\jeux\\ファイナルファンタジー.bin"},
        {"", 1252, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wine::ansiWindowsPath(c.path, prefix.string(), c.codePage), c.expected)
            << c.path << " " << c.codePage;

    // Where a short name would not do either (standing in for a file system without them).
    const auto longName = [](std::string_view name) { return std::string(name); };
    const auto stillJapanese = [](std::string_view) { return std::string("ファイ~1.BIN"); };
    const std::string japanese = drive + "/jeux/ファイナルファンタジー.bin";
    EXPECT_EQ(wine::ansiWindowsPath(japanese, prefix.string(), 1252, longName), std::nullopt);
    EXPECT_EQ(wine::ansiWindowsPath(japanese, prefix.string(), 1252, stillJapanese), std::nullopt);
    EXPECT_EQ(wine::ansiWindowsPath(drive + "/jeux/Final \"Fan\" VII.bin", prefix.string(), 1252,
                                    longName),
              std::nullopt);
    EXPECT_EQ(wine::ansiWindowsPath(drive + "/jeux/Élan.iso", prefix.string(), 1252, longName),
              "C:\\jeux\\Élan.iso");
}

TEST(Wine, LinuxFilesGetTheWindowsNameOfTheLongestDrive) {
    TempFolder dir;
    const fs::path prefix = dir / "prefix";
    fs::create_directories(prefix / "dosdevices");
    fs::create_directories(prefix / "drive_c" / "jeux");
    fs::create_directories(dir / "data" / "jeux");
    fs::create_symlink("../drive_c", prefix / "dosdevices" / "c:");
    fs::create_symlink("/", prefix / "dosdevices" / "z:");
    fs::create_symlink(dir / "data", prefix / "dosdevices" / "d:");
    fs::create_symlink(dir / "nowhere", prefix / "dosdevices" / "e:");
    fs::create_symlink("/dev/ttyS0", prefix / "dosdevices" / "com1");
    const std::string root = dir.path().string();
    std::string zRoot = "Z:" + root;
    for (char& c : zRoot)
        if (c == '/') c = '\\';

    struct Case {
        std::string path, expected;
    };
    const Case cases[] = {
        {root + "/prefix/drive_c/jeux/ff7.bin", "C:\\jeux\\ff7.bin"},
        {root + "/data/jeux/Mon jeu.iso", "D:\\jeux\\Mon jeu.iso"},
        {root + "/data", "D:\\"},
        {root + "/database/x.bin", zRoot + "\\database\\x.bin"},
        {root + "/autre/Final \"Fan\" VII.bin", zRoot + "\\autre\\FINA~MLS.BIN"},
        {root + "/data/./jeux/../jeux/é.bin", "D:\\jeux\\é.bin"},
        {"C:\\Jeux\\ff7.bin", "C:\\Jeux\\ff7.bin"},
        {"d:/Jeux/ff7.bin", "d:/Jeux/ff7.bin"},
        {"\\\\serveur\\jeux\\ff7.bin", "\\\\serveur\\jeux\\ff7.bin"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wine::windowsPath(c.path, prefix.string()), c.expected) << c.path;

    // Without a prefix yet, Wine's own Z: drive holds the whole file system.
    EXPECT_EQ(wine::windowsPath("/jeux/ff7.bin", (dir / "no prefix").string()),
              "Z:\\jeux\\ff7.bin");
    const fs::path here = fs::current_path();
    fs::current_path(dir / "data");
    EXPECT_EQ(wine::windowsPath("jeux/ff7.bin", prefix.string()), "D:\\jeux\\ff7.bin");
    fs::current_path(here);
}

TEST(Wine, WindowsPathsLeadBackThroughTheDrives) {
    TempFolder dir;
    const fs::path prefix = dir / "prefix";
    fs::create_directories(prefix / "dosdevices");
    fs::create_directories(prefix / "drive_c" / "ePSXe");
    fs::create_symlink("../drive_c", prefix / "dosdevices" / "c:");
    const std::string drive = fs::canonical(prefix / "drive_c").string();
    EXPECT_EQ(wine::linuxPath("C:\\ePSXe\\epsxe.exe", prefix.string()), drive + "/ePSXe/epsxe.exe");
    EXPECT_EQ(wine::linuxPath("c:/ePSXe/epsxe.exe", prefix.string()), drive + "/ePSXe/epsxe.exe");
    EXPECT_EQ(wine::linuxPath("/opt/epsxe/epsxe.exe", prefix.string()), "/opt/epsxe/epsxe.exe");
    EXPECT_EQ(wine::linuxPath("Q:\\epsxe.exe", prefix.string()), std::nullopt);
    EXPECT_EQ(wine::linuxPath("\\\\serveur\\epsxe.exe", prefix.string()), std::nullopt);
}

TEST(Wine, WineIsTheUsersOnPathAndNeverTheCurrentFolders) {
    TempFolder dir;
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "plain");
    support::writeFile(dir / "bin" / "wine", "#!/bin/sh\n");
    support::makeExecutable(dir / "bin" / "wine");
    support::writeFile(dir / "plain" / "wine", "not executable");
    const fs::path here = fs::current_path();
    fs::current_path(dir / "bin");
    {
        const std::string path = (dir / "plain").string() + "::.:bin:" + (dir / "bin").string();
        ScopedEnv env("PATH", path.c_str());
        EXPECT_EQ(wine::findWine(), (dir / "bin" / "wine").string());
    }
    {
        ScopedEnv env("PATH", ".:bin");
        EXPECT_EQ(wine::findWine(), std::nullopt);
    }
    fs::current_path(here);
}

TEST(Wine, WineGetsAUtf8LocaleWhenTheOneInForceIsNot) {
    struct Case {
        const char *lcAll, *lcCtype, *lang;
        std::optional<std::string> setting;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "LC_CTYPE=C.UTF-8"},  // a bare session: the C locale
        {"", "", "", "LC_CTYPE=C.UTF-8"},                 // empty counts as unset
        {nullptr, nullptr, "C", "LC_CTYPE=C.UTF-8"},
        {nullptr, nullptr, "POSIX", "LC_CTYPE=C.UTF-8"},
        {nullptr, nullptr, "C.UTF-8", std::nullopt},
        {nullptr, nullptr, "C.utf8", std::nullopt},
        {nullptr, "C.UTF-8", "C", std::nullopt},  // LC_CTYPE before LANG
        {nullptr, "C", "C.UTF-8", "LC_CTYPE=C.UTF-8"},
        {"C", "C.UTF-8", "C.UTF-8", "LC_ALL=C.UTF-8"},  // LC_ALL before all: it must be set
        {"C.UTF-8", "C", "C", std::nullopt},
        // A locale that is not installed is C to the C library, and so to Wine.
        {nullptr, nullptr, "xx_NOWHERE.UTF-8", "LC_CTYPE=C.UTF-8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wine::utf8LocaleSetting(c.lcAll, c.lcCtype, c.lang), c.setting)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCtype ? c.lcCtype : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST(Wine, ThePrefixIsTheEnvironmentsOrWinesDefault) {
    {
        ScopedEnv prefix("WINEPREFIX", "/srv/wine/epsxe");
        EXPECT_EQ(wine::prefix(), "/srv/wine/epsxe");
    }
    {
        ScopedEnv prefix("WINEPREFIX", "");
        ScopedEnv home("HOME", "/home/joueur");
        EXPECT_EQ(wine::prefix(), "/home/joueur/.wine");
    }
    {
        ScopedEnv prefix("WINEPREFIX", nullptr);
        ScopedEnv home("HOME", "/home/joueur");
        EXPECT_EQ(wine::prefix(), "/home/joueur/.wine");
    }
}
