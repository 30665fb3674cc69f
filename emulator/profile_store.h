#pragma once

#include <string>
#include <utility>

#include "catalogue/catalogue_layout.h"

namespace tovrin::emulator {

struct GpuPlugin;

// What became of a game's video profile, applied or saved.
struct ProfileResult {
    enum class Outcome {
        Done,
        // Applying: the game's plugin could not be made the emulator's. Nothing else was
        // changed, so the game may still start with the settings the emulator has.
        PluginNotChosen,
        // Saving: the plugin has no settings yet (it was never configured); nothing was
        // written.
        NoSettings,
        // Anything else. A failed apply may have left part of the settings in place: the
        // game must not start on them. A failed save leaves the profile as it was.
        Failed,
    };
    Outcome outcome = Outcome::Done;
    // What failed and what to do, for the user, in French; empty when done.
    std::string message;

    bool done() const { return outcome == Outcome::Done; }
    static ProfileResult failed(std::string message) {
        return {Outcome::Failed, std::move(message)};
    }
};

// Where a kind of emulator keeps its video settings, and how a game's video profile, a
// file of the profile folder beside the program, goes into them and out of them. The
// launcher of each kind holds one and passes on what it says; nothing else knows where
// the settings live.
class ProfileStore {
public:
    virtual ~ProfileStore() = default;

    // Makes `libraryName` the emulator's video plugin and the profile `profileFileName`
    // its settings; returns once both are in place, since the emulator reads them as it
    // starts.
    virtual ProfileResult apply(const std::string& libraryName,
                                const std::string& profileFileName) = 0;

    // Keeps the plugin's current settings as the profile `profileFileName`, which only a
    // complete copy replaces. The profile folder exists.
    virtual ProfileResult save(const GpuPlugin& plugin, const std::string& profileFileName) = 0;

    // The name of game n's profile in the profile folder: "jeuxN.reg" for the registry's
    // kinds; a kind whose profiles are no .reg files names them its own way.
    virtual std::string profileFileName(int game) const { return layout::profileFileName(game); }
};

}  // namespace tovrin::emulator
