// "Configurer" and "Enregistrer" for a Windows emulator: its plugins are 32-bit Windows
// libraries and its settings live in Wine's registry, so both go through Wine. Each waits
// for Wine without freezing the window.

#include "catalogue/catalogue_layout.h"
#include "catalogue/module1.h"
#include "emulator/plugin_table.h"
#include "emulator/wine_tools.h"
#include "platform/plugins/plugin_loader.h"
#include "platform/processes/process_runner.h"
#include "ui/busy_wait.h"
#include "video_config/form5.h"

namespace tovrin {

namespace {

constexpr const char* kBusyConfiguring =
    "Les réglages du plugin vidéo sont ouverts dans une fenêtre de Wine.\nFermez-la pour "
    "revenir à la configuration vidéo.";
constexpr const char* kBusySaving = "Enregistrement des réglages du plugin vidéo depuis Wine…";
// Passed to wineMissing as the action that could not be done; its text is shown at once.
constexpr const char* kActionConfigure = "Les réglages du plugin ne peuvent pas être ouverts";
// Passed to wineMissing for saving; the resulting text goes back through problem rather than a
// message box.
constexpr const char* kActionSave = "Le profil vidéo n'a pas été enregistré";

// An empty optional from forEmulator for the catalogue's executable makes both functions below
// return false with their outputs untouched.
std::optional<emulator::wine::Setup> wineSetup(const std::string& catalogue) {
    return emulator::wine::forEmulator(
        ReadIni(layout::kSectionExe, layout::kKeyExe, catalogue, ""));
}

}  // namespace

// False means no Wine setup and nothing done. True means the plugin was handled here: outcome is
// set to Called before Wine is checked, so it stays Called when Wine is missing or configure
// reports a problem. On success the whole call is replaced by result.call.
bool Form5::configureUnderWine(const emulator::GpuPlugin& plugin, platform::PluginCall* call) {
    const auto setup = wineSetup(catalogue());
    if (!setup) return false;
    call->outcome = platform::PluginCall::Outcome::Called;
    if (!setup->wine) {
        services_.dialogs.MsgBox(emulator::wine::wineMissing(*setup, kActionConfigure),
                                 ui::MsgIcon::Critical, ui::kApplicationTitle);
        return true;
    }
    emulator::wine::ConfigureResult result;
    // The lambda writes result by reference, and result is read only after runWhileBusy returns.
    ui::runWhileBusy(kBusyConfiguring, [&] {
        result = emulator::wine::configure(services_.runner, *setup, services_.appFolder,
                                           std::string(plugin.libraryPath));
    });
    if (!result.problem.empty())
        services_.dialogs.MsgBox(result.problem, ui::MsgIcon::Critical, ui::kApplicationTitle);
    else
        *call = result.call;
    return true;
}

// Returns false with nothing set when there is no Wine setup. When Wine is missing only problem is
// set and run is left as it was; otherwise only run is set, so a failed export shows in run.
bool Form5::exportUnderWine(const emulator::GpuPlugin& plugin, const std::string& profile,
                            platform::RunResult* run, std::string* problem) {
    const auto setup = wineSetup(catalogue());
    if (!setup) return false;
    if (!setup->wine) {
        *problem = emulator::wine::wineMissing(*setup, kActionSave);
        return true;
    }
    ui::runWhileBusy(kBusySaving, [&] {
        *run = emulator::wine::exportProfile(services_.runner, *setup, profile,
                                             std::string(plugin.registryKey));
    });
    return true;
}

}  // namespace tovrin
