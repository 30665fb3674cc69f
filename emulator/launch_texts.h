#pragma once

#include <string>

// What the launchers of this system's emulators tell the user, spelled once.
namespace tovrin::emulator::texts {

inline constexpr const char* kBusyApplying = "Application des réglages vidéo du jeu…";
inline constexpr const char* kBusySaving = "Enregistrement des réglages du plugin vidéo…";
inline constexpr const char* kNotStarted = "Le jeu n'a pas été lancé : ";
inline constexpr const char* kSaveAgain =
    "\n\nOuvrez « Configuration video », enregistrez de nouveau les réglages de ce jeu, puis "
    "relancez-le.";

// The emulator takes its command line in Windows' ANSI code page: an image whose path holds
// characters outside it, and that has no short name to stand for it, cannot be handed over.
inline std::string noImageName(const std::string& image) {
    return std::string(kNotStarted) +
           "l'émulateur ne peut pas recevoir le chemin de son image CD, « " + image +
           " » : des caractères de ce chemin n'existent pas dans la page de code de Windows, et ce "
           "fichier n'a pas de nom court (8.3) pour les remplacer.\n\nRenommez l'image, ou son "
           "dossier, sans ces caractères, puis corrigez le chemin du jeu avec « Modifier les infos "
           "de ce jeu ».";
}

}  // namespace tovrin::emulator::texts
