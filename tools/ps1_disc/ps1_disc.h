#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A PlayStation disc of our own, so that the real emulators have something to run without
// anyone's BIOS or game (the tests' discs, the demo's games): a PS-X EXE of a few hand-assembled
// instructions that turn the display on at 320x240 and fill it with one colour, then loop; a
// SYSTEM.CNF that boots it; and the disc image genisoimage builds from the two.
namespace tovrin::ps1disc {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// "RRGGBB" (hex, as in #RRGGBB without the '#'); throws std::invalid_argument otherwise.
Rgb parseRgb(const std::string& hex);

// The executable's bytes: its 2048-byte header, then its code, padded to a whole sector.
std::vector<std::uint8_t> ps1Executable(Rgb colour);
// The boot file's text, CR LF line ends as on a pressed disc.
std::string systemCnf();

// One 2048-byte sector of user data wrapped as a raw CD-ROM Mode 2 Form 1 sector (2352
// bytes: sync, header, subheader, data, EDC, ECC), at logical block `lba` (address on the
// disc: lba + 150 frames).
std::vector<std::uint8_t> mode2Form1Sector(const std::uint8_t* data, std::uint32_t lba);

enum class DiscImages : unsigned {
    Iso = 1,     // NAME.iso: the plain 2048-byte-sector image genisoimage writes
    BinCue = 2,  // NAME.bin (raw Mode 2 sectors) and NAME.cue beside it
    Exe = 4,     // NAME.exe: the bare PS-X EXE, which mednafen runs without a real BIOS
    Discs = 3,   // the .iso, the .bin and the .cue
};

struct Ps1Disc {
    std::filesystem::path iso;  // empty unless asked for
    std::filesystem::path bin;  // empty unless asked for
    std::filesystem::path cue;  // empty unless asked for
    std::filesystem::path exe;  // empty unless asked for
};

// Writes the asked images of a disc that fills the screen with `colour` into `folder`
// (created when missing), named `baseName` + ".iso", ".bin", ".cue". Throws
// std::runtime_error saying what failed (genisoimage missing: which package to install).
Ps1Disc makePs1Disc(const std::filesystem::path& folder, const std::string& baseName, Rgb colour,
                    DiscImages images = DiscImages::Discs);

}  // namespace tovrin::ps1disc
