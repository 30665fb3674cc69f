// The launch of a Windows emulator: the emulator, its video plugin setting and the game's
// profile all go through Wine. Wine may take seconds to start, so the profile's import
// is waited for, without freezing the window, before the emulator starts: a game must
// not start with another game's settings.

#include "catalogue/catalogue_layout.h"
#include "catalogue/module1.h"
#include "emulator/wine_tools.h"
#include "main_window/form1.h"
#include "platform/processes/process_starter.h"
#include "ui/busy_wait.h"

namespace tovrin {

namespace {

constexpr const char* kActionLaunch = "Le jeu ne peut pas être lancé";
constexpr const char* kBusyApplying =
    "Application des réglages vidéo du jeu dans Wine…\nLe premier démarrage de Wine peut "
    "prendre quelques secondes.";

}  // namespace

bool Form1::runUnderWine() {
    const std::string file = catalogue();
    const auto setup =
        emulator::wine::forEmulator(ReadIni(layout::kSectionExe, layout::kKeyExe, file, ""));
    if (!setup) return false;
    for (int i = 0; i < List1.ListCount(); ++i) {
        if (!List1.Selected(i)) continue;
        const int n = i + 1;
        if (!setup->wine) {
            services_.dialogs.MsgBox(emulator::wine::wineMissing(*setup, kActionLaunch),
                                     ui::MsgIcon::Critical, kMsgTitle);
            return true;
        }
        if (Check1.Value()) {
            const std::string plugin =
                ReadIni(layout::kSectionConfigJeux, layout::pluginKey(n), file, "");
            if (plugin.empty()) {
                services_.dialogs.MsgBox(kMsgNoOwnSettings, ui::MsgIcon::Critical,
                                         ui::kApplicationTitle);
                return true;
            }
            const std::string profile =
                ReadIni(layout::kSectionConfigJeux, layout::profileKey(n), file, "");
            bool applied = false;
            std::string problem;
            ui::runWhileBusy(kBusyApplying, [&] {
                applied = emulator::wine::applyGameSettings(
                    services_.runner, *setup, services_.appFolder, plugin, profile, &problem);
            });
            if (!applied) {
                services_.dialogs.MsgBox(problem, ui::MsgIcon::Critical, kMsgTitle);
                return true;
            }
        }
        const auto command = emulator::wine::emulatorCommand(
            *setup, ReadIni(layout::kSectionJeux, layout::jeuxKey(n), file, ""));
        std::string error;
        if (!start(command, &error))
            services_.dialogs.MsgBox("Impossible de lancer l'émulateur « " + setup->emulator +
                                         " » avec Wine :\n" + error,
                                     ui::MsgIcon::Critical, kMsgTitle);
    }
    return true;
}

}  // namespace tovrin
