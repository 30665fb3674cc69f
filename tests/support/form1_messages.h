#pragma once

// What the main window tells the user, as both builds' tests expect it: the design's
// texts, titles and icons.

#include "tests/support/scripted_dialogs.h"
#include "ui/standard_dialogs.h"

namespace tovrin::testing {

inline const ScriptedDialogs::Message kDamaged{"Le fichier ini est endommagé!",
                                               ui::MsgIcon::Critical, "Tovrin"};
inline const ScriptedDialogs::Message kNotConfigured{"Veuillez configurer le launcher!",
                                                     ui::MsgIcon::None, "Tovrin"};
// "Il ni pas" and the trailing blank as designed.
inline const ScriptedDialogs::Message kNoOwnSettings{
    "Il ni pas de réglages personnalisés pour ce jeu ", ui::MsgIcon::Critical, "Tovrinel"};

}  // namespace tovrin::testing
