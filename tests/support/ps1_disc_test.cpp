// The disc maker's layout, which the emulators read without saying why they refuse a
// disc: a wrong sector address or a licence line one byte off and mednafen calls the file
// an unknown format, a wrong header field and pcsxr shows a black window.
#include "tools/ps1_disc/ps1_disc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_files.h"

namespace tovrin::testing {
namespace {

using namespace tovrin::ps1disc;

// Reads four bytes as a little-endian number, so 00 00 01 80 gives 0x80010000. The top byte is
// widened before its shift by 24, because a byte promoted to int and shifted into the sign bit
// would overflow.
std::uint32_t get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(Ps1Disc, ColourParsesAsSixHexDigitsOnly) {
    const Rgb c = parseRgb("12aBfF");
    EXPECT_EQ(c.r, 0x12);
    EXPECT_EQ(c.g, 0xAB);
    EXPECT_EQ(c.b, 0xFF);
    // Mixed case is accepted, but so is nothing else: no empty text, no four or seven digits, no
    // leading '#' or space, and no letters past f.
    for (const char* bad : {"", "ff00", "ff00000", "#ff0000", "gg0000", " f0000"})
        EXPECT_THROW(parseRgb(bad), std::invalid_argument) << '"' << bad << '"';
}

TEST(Ps1Disc, ExecutableHeaderLoadsAndStartsTheCode) {
    const auto exe = ps1Executable({0x11, 0x22, 0x33});
    ASSERT_GE(exe.size(), 4096u);
    EXPECT_EQ(std::string(exe.begin(), exe.begin() + 8), "PS-X EXE");
    EXPECT_EQ(get32(exe, 0x10), 0x80010000u);  // entry point
    EXPECT_EQ(get32(exe, 0x18), 0x80010000u);  // load address
    // The size field counts the code after the 2048-byte header, and the code is padded to whole
    // 2048-byte sectors.
    EXPECT_EQ(get32(exe, 0x1C), exe.size() - 2048);
    EXPECT_EQ(get32(exe, 0x1C) % 2048, 0u);
    // The fill command carries the colour as 0x02BBGGRR.
    bool fill = false;
    // Steps a word at a time through the code after the header, looking for lui $9 with the upper
    // half (rt at bit 16), then ori $9,$9 with the lower half (rs at bit 21, rt at bit 16).
    // Together they put 0x02332211 in register 9 for the colour {0x11, 0x22, 0x33}.
    for (std::size_t at = 2048; at + 8 <= exe.size(); at += 4)
        fill |= get32(exe, at) == (0x3C000000u | 9 << 16 | 0x0233) &&
                get32(exe, at + 4) == (0x34000000u | 9 << 21 | 9 << 16 | 0x2211);
    EXPECT_TRUE(fill) << "no lui/ori pair loading 0x02332211";
}

TEST(Ps1Disc, RawSectorCarriesSyncAddressModeAndCheck) {
    std::vector<std::uint8_t> data(2048);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    struct Case {
        std::uint32_t lba;
        std::uint8_t m, s, f;  // BCD
    };
    // The address is the LBA plus 150 sectors, at 75 sectors a second, written in BCD. For
    // example, 0 gives 150, which is 00:02:00; 16 gives 00:02:16; 4350 gives 4500, which is
    // 01:00:00; and 4499 gives 4649, which is 01:01:74.
    for (const Case c : {Case{0, 0x00, 0x02, 0x00}, Case{16, 0x00, 0x02, 0x16}, Case{4350, 0x01, 0x00, 0x00},
                         Case{4499, 0x01, 0x01, 0x74}}) {
        const auto s = mode2Form1Sector(data.data(), c.lba);
        ASSERT_EQ(s.size(), 2352u);
        const std::vector<std::uint8_t> sync{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
        EXPECT_TRUE(std::equal(sync.begin(), sync.end(), s.begin()));
        EXPECT_EQ(s[12], c.m) << c.lba;
        EXPECT_EQ(s[13], c.s) << c.lba;
        EXPECT_EQ(s[14], c.f) << c.lba;
        EXPECT_EQ(s[15], 2);
        // The four subheader bytes at 16 are repeated at 20, and the user data starts at 24.
        EXPECT_TRUE(std::equal(s.begin() + 16, s.begin() + 20, s.begin() + 20)) << "subheader copies differ";
        EXPECT_EQ(0, std::memcmp(&s[24], data.data(), 2048));
        // A reflected CRC followed by itself, low byte first, leaves nothing: the EDC
        // covers the subheader and the data.
        std::uint32_t crc = 0;
        // Runs the CRC over the subheader (16 to 23), the data (24 to 2071) and the four stored
        // EDC bytes (2072 to 2075).
        for (std::size_t i = 16; i < 24 + 2048 + 4; ++i) {
            crc ^= s[i];
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ ((crc & 1) ? 0xD8018001u : 0);
        }
        EXPECT_EQ(crc, 0u) << c.lba;
    }
}

// Checked the other way round from how it is made: every P and Q codeword of the sector
// (ECMA-130 annex A) must have both syndromes zero in GF(2^8) of x^8+x^4+x^3+x^2+1.
TEST(Ps1Disc, ParityMakesEveryCodewordValid) {
    std::array<std::uint8_t, 512> exp{};
    std::array<int, 256> log{};
    // 0x11D is the field polynomial. exp is written twice over so that exp[log a + shift] needs no
    // modulo 255.
    for (int i = 0, x = 1; i < 255; ++i, x = (x << 1) ^ ((x & 0x80) ? 0x11D : 0)) {
        exp[i] = exp[i + 255] = static_cast<std::uint8_t>(x);
        log[x] = i;
    }
    // s0 is the plain XOR sum, and s1 sums each byte times alpha^(n-1-k). Zero bytes are skipped
    // because zero has no logarithm.
    auto valid = [&](const std::vector<std::uint8_t>& word) {
        std::uint8_t s0 = 0, s1 = 0;
        const std::size_t n = word.size();
        for (std::size_t k = 0; k < n; ++k) {
            s0 ^= word[k];
            if (word[k]) s1 ^= exp[log[word[k]] + (n - 1 - k)];
        }
        return s0 == 0 && s1 == 0;
    };
    std::vector<std::uint8_t> data(2048);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31 + 5);
    for (const std::uint32_t lba : {0u, 22u, 9999u}) {
        auto s = mode2Form1Sector(data.data(), lba);
        std::fill(s.begin() + 12, s.begin() + 16, 0);  // parity is over a zero header
        const std::uint8_t* src = &s[12];
        // P codewords are the 86 columns of 26 bytes, taken 86 apart from offset 12. The 86 × 26 =
        // 2236 bytes end just before the Q parity at 0x8C8.
        for (std::size_t major = 0; major < 86; ++major) {
            std::vector<std::uint8_t> word;
            for (std::size_t k = 0; k < 26; ++k) word.push_back(src[major + 86 * k]);
            EXPECT_TRUE(valid(word)) << "P " << major << " at " << lba;
        }
        for (std::size_t major = 0; major < 52; ++major) {
            std::vector<std::uint8_t> word;
            // Each Q codeword is a diagonal of 43 bytes, stepping 88 and wrapping at 2236. It is
            // followed by its two parity bytes, which are 52 apart.
            for (std::size_t k = 0, at = (major >> 1) * 86 + (major & 1); k < 43; ++k, at = (at + 88) % 2236)
                word.push_back(src[at]);
            word.push_back(s[0x8C8 + major]);
            word.push_back(s[0x8C8 + major + 52]);
            EXPECT_TRUE(valid(word)) << "Q " << major << " at " << lba;
        }
    }
}

TEST(Ps1Disc, ImagesHoldTheSameSectorsAndTheLicenceLine) {
    TempFolder folder;
    const Ps1Disc disc = makePs1Disc(folder / "sous dossier", "jeu rouge", {0xFF, 0, 0},
                                     static_cast<DiscImages>(7));
    const std::string iso = readFile(disc.iso), bin = readFile(disc.bin);
    ASSERT_FALSE(iso.empty());
    ASSERT_EQ(iso.size() % 2048, 0u);
    // Every 2048-byte ISO sector becomes one 2352-byte raw sector, and its user data must sit at
    // offset 24 of that raw sector.
    ASSERT_EQ(bin.size(), iso.size() / 2048 * 2352);
    for (std::size_t lba = 0; lba < iso.size() / 2048; ++lba)
        ASSERT_EQ(bin.compare(lba * 2352 + 24, 2048, iso, lba * 2048, 2048), 0) << "sector " << lba;
    // Sector 4 holds the licence line, and sector 16 holds the ISO 9660 primary volume descriptor
    // (type 1, "CD001").
    EXPECT_EQ(iso.substr(4 * 2048, 22), "          Licensed  by");
    EXPECT_EQ(iso.substr(16 * 2048, 6), "\x01" "CD001");
    EXPECT_NE(iso.find("BOOT = cdrom:\\PSX.EXE;1\r\n"), std::string::npos);
    EXPECT_NE(iso.find("PS-X EXE"), std::string::npos);
    EXPECT_EQ(readFile(disc.cue),
              "FILE \"jeu rouge.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
    EXPECT_EQ(readFile(disc.exe).substr(0, 8), "PS-X EXE");
}

TEST(Ps1Disc, MissingGenisoimageNamesThePackage) {
    TempFolder folder;
    // With PATH set to nothing but an empty folder, no genisoimage can be found, so the error must
    // tell the user which package to install.
    ScopedEnv noPrograms("PATH", folder.path().string());
    try {
        makePs1Disc(folder.path(), "disc", {});
        FAIL() << "no error without genisoimage";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("install the Debian package genisoimage"), std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace tovrin::testing
