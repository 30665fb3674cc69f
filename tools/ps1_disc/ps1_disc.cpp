#include "tools/ps1_disc/ps1_disc.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace tovrin::ps1disc {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSector = 2048;
constexpr std::size_t kRawSector = 2352;
constexpr std::uint32_t kLoadAddress = 0x80010000;
constexpr std::uint32_t kStackTop = 0x801FFFF0;

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The few MIPS R3000 instructions the program needs, encoded by hand.
namespace mips {
constexpr std::uint32_t v0 = 2, t1 = 9, ra = 31;
constexpr std::uint32_t lui(std::uint32_t rt, std::uint32_t imm) { return 0x3C000000 | rt << 16 | (imm & 0xFFFF); }
constexpr std::uint32_t ori(std::uint32_t rt, std::uint32_t rs, std::uint32_t imm) {
    return 0x34000000 | rs << 21 | rt << 16 | (imm & 0xFFFF);
}
constexpr std::uint32_t sw(std::uint32_t rt, std::uint32_t offset, std::uint32_t base) {
    return 0xAC000000 | base << 21 | rt << 16 | (offset & 0xFFFF);
}
constexpr std::uint32_t j(std::uint32_t target) { return 0x08000000 | ((target >> 2) & 0x03FFFFFF); }
constexpr std::uint32_t jal(std::uint32_t target) { return 0x0C000000 | ((target >> 2) & 0x03FFFFFF); }
constexpr std::uint32_t jr(std::uint32_t rs) { return rs << 21 | 0x08; }
constexpr std::uint32_t nop = 0;
}  // namespace mips

std::vector<std::uint32_t> program(Rgb colour) {
    using namespace mips;
    // The GPU's two ports, as offsets from GP0 (0x1F801810).
    constexpr std::uint32_t gp0 = 0, gp1 = 4;
    std::vector<std::uint32_t> code;
    // The port address comes back from a subroutine rather than being built in place:
    // pcsxr's recompiler folds a constant address into a plain memory store that never
    // reaches the GPU, and a value returned through a jump is one it cannot fold.
    const std::uint32_t call = static_cast<std::uint32_t>(code.size());
    code.push_back(0);  // jal portAddress, patched below
    code.push_back(nop);
    auto write = [&](std::uint32_t port, std::uint32_t word) {
        code.push_back(lui(t1, word >> 16));
        code.push_back(ori(t1, t1, word));
        code.push_back(sw(t1, port, v0));
    };
    write(gp1, 0x00000000);  // reset
    write(gp1, 0x03000000);  // display on
    write(gp1, 0x05000000);  // display starts at VRAM (0, 0)
    write(gp1, 0x06000000 | (0x260 + 320 * 8) << 12 | 0x260);  // horizontal range: 320 pixels
    write(gp1, 0x07000000 | (16 + 240) << 10 | 16);            // vertical range: 240 lines
    write(gp1, 0x08000001);  // 320x240, NTSC, 15-bit colour, not interlaced
    // Fill rectangle: command and colour, top-left corner, size (height << 16 | width).
    write(gp0, 0x02000000 | std::uint32_t{colour.b} << 16 | std::uint32_t{colour.g} << 8 | colour.r);
    write(gp0, 0x00000000);
    write(gp0, 240u << 16 | 320u);
    const std::uint32_t loop = kLoadAddress + 4 * static_cast<std::uint32_t>(code.size());
    code.push_back(j(loop));
    code.push_back(nop);
    const std::uint32_t portAddress = kLoadAddress + 4 * static_cast<std::uint32_t>(code.size());
    code.push_back(lui(v0, 0x1F80));
    code.push_back(jr(ra));
    code.push_back(ori(v0, v0, 0x1810));  // in the return's delay slot
    code[call] = jal(portAddress);
    return code;
}

// CD-ROM error detection and correction (ECMA-130 annexes A and B): the EDC is a CRC-32 of
// polynomial 0x8001801B (reflected), the ECC two Reed-Solomon product codes over GF(2^8).
struct EccTables {
    std::array<std::uint8_t, 256> f{}, b{};
    std::array<std::uint32_t, 256> edc{};
    EccTables() {
        for (std::uint32_t i = 0; i < 256; ++i) {
            const std::uint32_t x = (i << 1) ^ ((i & 0x80) ? 0x11D : 0);
            f[i] = static_cast<std::uint8_t>(x);
            b[i ^ x] = static_cast<std::uint8_t>(i);
            std::uint32_t e = i;
            for (int k = 0; k < 8; ++k) e = (e >> 1) ^ ((e & 1) ? 0xD8018001 : 0);
            edc[i] = e;
        }
    }
};
const EccTables& tables() {
    static const EccTables t;
    return t;
}

std::uint32_t edc(const std::uint8_t* data, std::size_t size) {
    std::uint32_t e = 0;
    for (std::size_t i = 0; i < size; ++i) e = (e >> 8) ^ tables().edc[(e ^ data[i]) & 0xFF];
    return e;
}

// One of the two parity codes: `majors` codewords of `minors` bytes each, read from the
// header-onwards part of the sector with the given strides.
void eccBlock(const std::uint8_t* src, std::size_t majors, std::size_t minors, std::size_t majorStep,
              std::size_t minorStep, std::uint8_t* dest) {
    const std::size_t size = majors * minors;
    for (std::size_t major = 0; major < majors; ++major) {
        std::size_t index = (major >> 1) * majorStep + (major & 1);
        std::uint8_t a = 0, b = 0;
        for (std::size_t minor = 0; minor < minors; ++minor) {
            const std::uint8_t x = src[index];
            index += minorStep;
            if (index >= size) index -= size;
            a ^= x;
            b ^= x;
            a = tables().f[a];
        }
        a = tables().b[tables().f[a] ^ b];
        dest[major] = a;
        dest[major + majors] = a ^ b;
    }
}

std::uint8_t bcd(unsigned n) { return static_cast<std::uint8_t>((n / 10) << 4 | (n % 10)); }

// What runs a program and tells how it ended, without a shell between.
void run(const std::vector<std::string>& argv, const fs::path& log) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == ENOENT)
        throw std::runtime_error(argv[0] + " not found: install the Debian package " + argv[0]);
    if (rc != 0) throw std::system_error(rc, std::generic_category(), "cannot start " + argv[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream in(log);
        const std::string said{std::istreambuf_iterator<char>(in), {}};
        throw std::runtime_error(argv[0] + " failed: " + said);
    }
}

void writeBytes(const fs::path& file, const void* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// A scratch folder removed with what it holds, however the build ends.
struct Scratch {
    fs::path path;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "ps1-disc-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
        path = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

}  // namespace

Rgb parseRgb(const std::string& hex) {
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::invalid_argument("colour must be RRGGBB in hexadecimal: " + hex);
    const unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
}

std::vector<std::uint8_t> ps1Executable(Rgb colour) {
    const auto code = program(colour);
    const std::size_t codeSize = (code.size() * 4 + kSector - 1) / kSector * kSector;
    std::vector<std::uint8_t> exe(kSector + codeSize, 0);
    std::memcpy(exe.data(), "PS-X EXE", 8);
    put32(exe, 0x10, kLoadAddress);  // initial PC
    put32(exe, 0x18, kLoadAddress);  // where the code is loaded
    put32(exe, 0x1C, static_cast<std::uint32_t>(codeSize));
    put32(exe, 0x30, kStackTop);
    for (std::size_t i = 0; i < code.size(); ++i) put32(exe, kSector + 4 * i, code[i]);
    return exe;
}

std::string systemCnf() {
    return "BOOT = cdrom:\\PSX.EXE;1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFFF0\r\n";
}

std::vector<std::uint8_t> mode2Form1Sector(const std::uint8_t* data, std::uint32_t lba) {
    std::vector<std::uint8_t> s(kRawSector, 0);
    std::memset(&s[1], 0xFF, 10);  // sync: 00, ten FF, 00
    const std::uint32_t frames = lba + 150;
    s[12] = bcd(frames / (75 * 60));
    s[13] = bcd(frames / 75 % 60);
    s[14] = bcd(frames % 75);
    s[15] = 2;  // mode
    // Subheader, written twice: file 0, channel 0, submode "data", coding 0.
    s[18] = s[22] = 0x08;
    std::memcpy(&s[24], data, kSector);
    const std::uint32_t e = edc(&s[16], 8 + kSector);
    for (int i = 0; i < 4; ++i) s[24 + kSector + i] = static_cast<std::uint8_t>(e >> (8 * i));
    // A Mode 2 sector's parity is computed as if its header were zero, so that it holds
    // whatever address the sector is copied to.
    const std::array<std::uint8_t, 4> header{s[12], s[13], s[14], s[15]};
    std::memset(&s[12], 0, 4);
    eccBlock(&s[12], 86, 24, 2, 86, &s[0x81C]);   // P
    eccBlock(&s[12], 52, 43, 86, 88, &s[0x8C8]);  // Q
    std::memcpy(&s[12], header.data(), 4);
    return s;
}

Ps1Disc makePs1Disc(const fs::path& folder, const std::string& baseName, Rgb colour, DiscImages images) {
    fs::create_directories(folder);
    Scratch scratch;
    const fs::path files = scratch.path / "files";
    fs::create_directory(files);
    const auto exe = ps1Executable(colour);
    writeBytes(files / "PSX.EXE", exe.data(), exe.size());
    const std::string cnf = systemCnf();
    writeBytes(files / "SYSTEM.CNF", cnf.data(), cnf.size());
    // The system area (the first 16 sectors): mednafen takes a disc for a PlayStation's
    // only when its sector 4 holds the licence line, ten blanks in.
    std::vector<std::uint8_t> systemArea(16 * kSector, 0);
    const std::string licence = "          Licensed  by          Tovrin's own test disc";
    std::memcpy(&systemArea[4 * kSector], licence.data(), licence.size());
    writeBytes(scratch.path / "system_area", systemArea.data(), systemArea.size());

    const fs::path iso = scratch.path / "disc.iso";
    run({"genisoimage", "-quiet", "-sysid", "PLAYSTATION", "-V", "TOVRIN", "-G",
         (scratch.path / "system_area").string(), "-o", iso.string(), files.string()},
        scratch.path / "genisoimage.log");

    Ps1Disc disc;
    const auto mask = static_cast<unsigned>(images);
    if (mask & static_cast<unsigned>(DiscImages::BinCue)) {
        std::ifstream in(iso, std::ios::binary);
        const std::vector<std::uint8_t> user{std::istreambuf_iterator<char>(in), {}};
        if (user.empty() || user.size() % kSector != 0)
            throw std::runtime_error("genisoimage wrote an image of " + std::to_string(user.size()) +
                                     " bytes, not whole sectors");
        std::vector<std::uint8_t> raw;
        raw.reserve(user.size() / kSector * kRawSector);
        for (std::size_t lba = 0; lba * kSector < user.size(); ++lba) {
            const auto s = mode2Form1Sector(&user[lba * kSector], static_cast<std::uint32_t>(lba));
            raw.insert(raw.end(), s.begin(), s.end());
        }
        disc.bin = folder / (baseName + ".bin");
        disc.cue = folder / (baseName + ".cue");
        writeBytes(disc.bin, raw.data(), raw.size());
        const std::string cue = "FILE \"" + disc.bin.filename().string() +
                                "\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";
        writeBytes(disc.cue, cue.data(), cue.size());
    }
    if (mask & static_cast<unsigned>(DiscImages::Iso)) {
        disc.iso = folder / (baseName + ".iso");
        fs::copy_file(iso, disc.iso, fs::copy_options::overwrite_existing);
    }
    if (mask & static_cast<unsigned>(DiscImages::Exe)) {
        disc.exe = folder / (baseName + ".exe");
        writeBytes(disc.exe, exe.data(), exe.size());
    }
    return disc;
}

}  // namespace tovrin::ps1disc
