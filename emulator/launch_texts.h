#pragma once

// What the launchers of this system's emulators tell the user, spelled once.
namespace tovrin::emulator::texts {

inline constexpr const char* kBusyApplying = "Application des réglages vidéo du jeu…";
inline constexpr const char* kBusySaving = "Enregistrement des réglages du plugin vidéo…";
inline constexpr const char* kNotStarted = "Le jeu n'a pas été lancé : ";
inline constexpr const char* kSaveAgain =
    "\n\nOuvrez « Configuration video », enregistrez de nouveau les réglages de ce jeu, puis "
    "relancez-le.";

}  // namespace tovrin::emulator::texts
