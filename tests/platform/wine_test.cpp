// How the launcher recognises a Windows program, finds Wine and names a Linux file for a
// Windows program under Wine. The prefixes here are folders made by hand, as Wine lays
// them out: dosdevices/<letter>: links to each drive's folder.

#include "platform/wine/wine.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/platform/test_support.h"

namespace fs = std::filesystem;
using namespace tovrin::platform;
namespace support = tovrin::platform::testing;
using support::TempFolder;
using tovrin::test::ScopedEnv;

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
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(wine::shortName(name), expected) << name;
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
