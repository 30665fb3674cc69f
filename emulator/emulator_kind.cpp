/*
 * Classifies the configured emulator by the file name of its canonical path, and uses the given
 * path when canonical() fails.
 */
#include "emulator/emulator_kind.h"

#include <filesystem>
#include <system_error>

#include "platform/files/utf8_path.h"

namespace tovrin::emulator {

namespace {
constexpr const char* kPcsxr = "pcsxr";
constexpr const char* kMednafen = "mednafen";
}  // namespace

NativeKind nativeKind(const std::string& emulatorPath) {
    if (emulatorPath.empty()) return NativeKind::Other;
    const std::filesystem::path given = platform::pathFromUtf8(emulatorPath);
    std::error_code failure;
    // canonical() resolves every link and needs the file to exist; the error_code overload reports
    // failure instead of throwing.
    const std::filesystem::path real = std::filesystem::canonical(given, failure);
    const std::string name = platform::utf8Of((failure ? given : real).filename());
    // The match is exact and case-sensitive, so "pcsxr.sh" or "PCSXR" counts as Other.
    if (name == kPcsxr) return NativeKind::Pcsxr;
    if (name == kMednafen) return NativeKind::Mednafen;
    return NativeKind::Other;
}

}  // namespace tovrin::emulator
