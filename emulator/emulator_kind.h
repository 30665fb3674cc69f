#pragma once

#include <string>

namespace tovrin::emulator {

// The Linux emulators the program knows how to drive, told apart by their program file.
enum class NativeKind {
    // Any other program: driven as the Windows emulator's Linux build would be.
    Other,
    Pcsxr,
    Mednafen,
};

// The kind of the native program at `emulatorPath`, from its file's name once links are
// followed (a link "psx" to /usr/games/pcsxr is pcsxr). A path that leads nowhere is
// judged by its own name.
NativeKind nativeKind(const std::string& emulatorPath);

}  // namespace tovrin::emulator
