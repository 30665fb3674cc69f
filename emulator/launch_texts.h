#pragma once

#include <string>
#include <string_view>

#include "catalogue/catalogue_layout.h"

// What the launchers and the profile stores tell the user, spelled once.
namespace tovrin::emulator::texts {

inline constexpr const char* kBusyApplying = "Application des réglages vidéo du jeu…";
inline constexpr const char* kBusySaving = "Enregistrement des réglages du plugin vidéo…";
inline constexpr const char* kNotStarted = "Le jeu n'a pas été lancé : ";
inline constexpr const char* kSaveAgain =
    "\n\nOuvrez « Configuration video », enregistrez de nouveau les réglages de ce jeu, puis "
    "relancez-le.";
inline constexpr const char* kNotSaved = "Le profil vidéo n'a pas été enregistré.\n\n";

// A program's output without the line breaks that end it, to quote in a message.
inline std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// `what` followed by `reason` when there is one, else by a full stop.
inline std::string withReason(const std::string& what, const std::string& reason) {
    const std::string told = trimmed(reason);
    return what + (told.empty() ? "." : " :\n" + told);
}

// The game's profile cannot be applied: `what` says what is wrong with it, ending its
// sentence.
inline std::string badProfile(const std::string& profile, const std::string& what) {
    return std::string(kNotStarted) + "le profil vidéo de ce jeu, « " + profile + " », " + what +
           kSaveAgain;
}

inline std::string missingProfile(const std::string& profile) {
    return badProfile(profile, "est introuvable.");
}

// Saving a plugin that was never configured: there is nothing to save yet.
inline std::string noSettings(std::string_view pluginName) {
    return kNotSaved + ("Le plugin « " + std::string(pluginName)) +
           " » n'a pas encore de réglages.\nCliquez sur « Configurer », validez les "
           "réglages du plugin, puis cliquez de nouveau sur « Enregistrer ».";
}

inline std::string notWritten(const std::string& profile, const std::string& reason) {
    return kNotSaved + withReason("Le fichier « " + profile + " » n'a pas pu être écrit", reason) +
           "\n\nVérifiez que le dossier « " + layout::kProfileFolder +
           " » du programme est accessible en écriture et que le disque n'est pas plein, puis "
           "enregistrez de nouveau.";
}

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
