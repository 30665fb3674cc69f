#include "video_config/form5.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "catalogue/catalogue_layout.h"
#include "catalogue/module1.h"
#include "emulator/commands.h"
#include "emulator/plugin_table.h"
#include "platform/plugins/plugin_loader.h"
#include "platform/processes/process_runner.h"
#include "ui/busy_wait.h"

namespace tovrin {

namespace {

constexpr const char* kLabel1 =
    "La configuration Video vous permet de configurer le plugin video  pour chacun de vos "
    "jeux.  Le jeu se lancera ainsi avec la configuration demandée";
constexpr const char* kLabel2 = "Double cliquer sur un jeu pour acceder à ses réglages";
constexpr const char* kLabel3 = "Choisissez in Plugin vidéo pour ce jeu";
constexpr const char* kCommand2 = "Configurer";
constexpr const char* kCommand4 = "Annuler";
constexpr const char* kCommand3 = "Enregistrer";

constexpr const char* kBusySaving = "Enregistrement des réglages du plugin vidéo…";

constexpr const char* kMsgChoosePlugin = "Selectionner un plugin video";
constexpr const char* kMsgSavedPlugin = " + plugin \"";
constexpr const char* kMsgSavedEnd = "\",configuration enregistrée";

constexpr const char* kListName = "Liste des jeux";
constexpr const char* kBackgroundName = "Image de fond";
constexpr const char* kArtBackground = ":/art/video_background.svg";

constexpr int kClientWidth = 9480;
constexpr int kClientHeight = 5400;
constexpr ui::Font kLabelFont{"MS Sans Serif", 9.75, false};

// regedit exports one key in a few milliseconds; the window waits no longer than this
// for it, and tells the user when it had to give up.
constexpr std::chrono::seconds kExportTimeout{5};

std::string str(std::string_view text) {
    return std::string(text);
}

std::string pluginNotOpened(const emulator::GpuPlugin& plugin, const platform::PluginCall& call) {
    return "Le plugin vidéo « " + str(plugin.displayName) + " » ne peut pas être ouvert :\n" +
           call.reason + ".\n\nFichier : " + call.file +
           "\n\nRemettez ce fichier dans le dossier « " + str(emulator::kPluginFolder) +
           " » du programme, ou choisissez un autre plugin.";
}

std::string exportFailed(const emulator::GpuPlugin& plugin, const std::string& profile,
                         const platform::RunResult& run) {
    using Outcome = platform::RunResult::Outcome;
    const std::string notSaved = "Le profil vidéo n'a pas été enregistré.\n\n";
    switch (run.outcome) {
        case Outcome::NotFound:
            return notSaved + "L'outil « " + emulator::kRegistryTool +
                   " » est introuvable dans le dossier du programme.\n"
                   "Réinstallez Tovrin pour le remettre à sa place, puis enregistrez de nouveau.";
        case Outcome::NotExecutable:
        case Outcome::NotStarted:
            return notSaved + "L'outil « " + emulator::kRegistryTool +
                   " » n'a pas pu être lancé :\n" + run.error +
                   "\nRéinstallez Tovrin, puis enregistrez de nouveau.";
        case Outcome::TimedOut:
            return notSaved + "L'outil « " + emulator::kRegistryTool +
                   " » n'a pas terminé l'exportation à temps.\nRéessayez dans un instant.";
        case Outcome::Finished:
            break;
    }
    if (run.exitCode == emulator::kRegistryToolKeyMissing)
        return notSaved + "Le plugin « " + str(plugin.displayName) +
               " » n'a pas encore de réglages.\nCliquez sur « Configurer », validez les "
               "réglages du plugin, puis cliquez de nouveau sur « Enregistrer ».";
    std::string reason = run.errorOutput;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    return notSaved + "Le fichier « " + profile + " » n'a pas pu être écrit" +
           (reason.empty() ? "." : " :\n" + reason) + "\n\nVérifiez que le dossier « " +
           layout::kProfileFolder +
           " » du programme est accessible en écriture et que le disque n'est pas plein, puis "
           "enregistrez de nouveau.";
}

}  // namespace

Form5::Form5(ui::Services& services)
    : Form(services.forms, ui::FormId::Form5),
      Image1(*this),
      Label1(*this, kLabel1),
      Label2(*this, kLabel2),
      Label3(*this, kLabel3),
      List1(*this),
      Combo1(*this),
      Command2(*this, kCommand2),
      Command4(*this, kCommand4),
      Command3(*this, kCommand3),
      services_(services) {
    layoutControls();
    connectControls();
}

void Form5::layoutControls() {
    setCaption("");
    setClientSize(kClientWidth, kClientHeight);

    Image1.Move(0, 0, 10215, 5535);
    Image1.LoadPicture(kArtBackground);
    Image1.setAccessibleName(kBackgroundName);
    Image1.setTabStop(false);

    Label1.Move(120, 120, 8055, 615);
    Label2.Move(240, 1560, 4935, 375);
    Label3.Move(240, 1560, 3375, 255);
    for (ui::Label* label : {&Label1, &Label2, &Label3}) {
        label->setFont(kLabelFont);
        label->setForeColor(ui::kRed);
    }
    Label3.setTransparent(false);
    Label3.setBackColor(ui::Color::system(ui::SystemColor::ButtonText));

    List1.Move(360, 2160, 2415, 3180);
    List1.setAccessibleName(kListName);
    Combo1.Move(360, 2160, 3615, 315);
    Combo1.setAccessibleName(kLabel3);
    for (const emulator::GpuPlugin& plugin : emulator::kGpuPlugins)
        Combo1.AddItem(str(plugin.displayName));

    Command2.Move(4080, 2160, 1095, 375);
    Command4.Move(4080, 2640, 1095, 375);
    Command3.Move(4080, 3120, 1095, 375);

    setTabOrder({&Label1, &List1, &Combo1, &Command2, &Command4, &Command3, &Label2, &Label3});
    showPluginView(false);
}

void Form5::connectControls() {
    List1.onDblClick = [this] { List1_DblClick(); };
    Command2.onClick = [this] { Command2_Click(); };
    Command3.onClick = [this] { Command3_Click(); };
    Command4.onClick = [this] { Command4_Click(); };
}

std::string Form5::catalogue() const {
    return layout::catalogueFile(services_.appFolder, services_.programBaseName);
}

void Form5::Form_Load() {
    const std::string file = catalogue();
    const IniReadSnapshot snapshot;
    // A missing or broken count lists no game rather than failing the window.
    const int count =
        layout::toInt16(ReadIni(layout::kSectionCount, layout::kKeyNbr, file, "")).value_or(0);
    List1.Clear();
    for (int i = 1; i <= count; ++i) {
        List1.AddItem(ReadIni(layout::kSectionNom, layout::nomKey(i), file, ""));
        List1.setListIndex(0);
    }
}

void Form5::Form_Unload() {
    forms().Show(ui::FormId::Form1);
}

// The two views share their places; only one of each pair shows at a time.
void Form5::showPluginView(bool pluginView) {
    Label2.setVisible(!pluginView);
    Label3.setVisible(pluginView);
    List1.setEnabled(!pluginView);
    List1.setVisible(!pluginView);
    Combo1.setVisible(pluginView);
    for (ui::CommandButton* button : {&Command2, &Command4, &Command3})
        button->setVisible(pluginView);
    // The control that had the focus may just have been hidden; keyboard users go on
    // from the one that took its place.
    if (pluginView)
        Combo1.SetFocus();
    else
        List1.SetFocus();
}

void Form5::List1_DblClick() {
    // Without a selected row there is no game to configure.
    if (List1.ListIndex() < 0) return;
    Combo1.setListIndex(0);
    showPluginView(true);
}

void Form5::Command4_Click() {
    showPluginView(false);
}

void Form5::Command2_Click() {
    const emulator::GpuPlugin* plugin = emulator::pluginAt(Combo1.ListIndex());
    if (!plugin) {
        services_.dialogs.MsgBox(kMsgChoosePlugin, ui::MsgIcon::Critical, ui::kApplicationTitle);
        return;
    }
    platform::PluginCall call;
    if (!configureUnderWine(*plugin, &call))
        call = services_.plugins.call(str(plugin->libraryPath), emulator::kConfigureEntryPoint);
    if (call.outcome != platform::PluginCall::Outcome::Called)
        services_.dialogs.MsgBox(pluginNotOpened(*plugin, call), ui::MsgIcon::Critical,
                                 ui::kApplicationTitle);
}

void Form5::Command3_Click() {
    const emulator::GpuPlugin* plugin = emulator::pluginAt(Combo1.ListIndex());
    if (!plugin) {
        services_.dialogs.MsgBox(kMsgChoosePlugin, ui::MsgIcon::Critical, ui::kApplicationTitle);
        return;
    }
    const int row = List1.ListIndex();
    if (row < 0) return;
    const int game = row + 1;
    std::string problem;
    if (!exportProfile(*plugin, game, &problem) || !recordProfile(*plugin, game, &problem)) {
        services_.dialogs.MsgBox(problem, ui::MsgIcon::Critical, ui::kApplicationTitle);
        return;
    }
    services_.dialogs.MsgBox(
        List1.Text() + kMsgSavedPlugin + str(plugin->displayName) + kMsgSavedEnd, ui::MsgIcon::None,
        ui::kApplicationTitle);
}

bool Form5::exportProfile(const emulator::GpuPlugin& plugin, int game, std::string* problem) {
    const std::string folder = services_.appFolder + "/" + layout::kProfileFolder;
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        *problem = "Le profil vidéo n'a pas été enregistré.\n\nLe dossier « " + folder +
                   " » n'a pas pu être créé : " + failure.message() +
                   ".\nVérifiez que le dossier du programme est accessible en écriture, puis "
                   "enregistrez de nouveau.";
        return false;
    }
    const std::string profile =
        emulator::profilePath(services_.appFolder, layout::profileFileName(game));
    const emulator::Command command =
        emulator::profileExportCommand(profile, str(plugin.registryKey));
    platform::RunResult run;
    if (!exportUnderWine(plugin, profile, &run, problem)) {
        // A busy disk can hold regedit for seconds: the window draws meanwhile, and takes
        // no second click.
        ui::runWhileBusy(kBusySaving, [&] {
            run = services_.runner.run(command.program, command.args, kExportTimeout);
        });
    } else if (!problem->empty()) {
        return false;
    }
    if (run.outcome == platform::RunResult::Outcome::Finished && run.exitCode == 0) return true;
    *problem = exportFailed(plugin, profile, run);
    return false;
}

bool Form5::recordProfile(const emulator::GpuPlugin& plugin, int game, std::string* problem) {
    const std::string file = catalogue();
    IniWriteBurst burst;
    bool stored = WriteIni(layout::kSectionConfigJeux, layout::profileKey(game),
                           layout::profileFileName(game), file);
    stored = WriteIni(layout::kSectionConfigJeux, layout::pluginKey(game), str(plugin.libraryName),
                      file) &&
             stored;
    if (burst.commit() && stored) return true;
    *problem = "Le profil vidéo a été exporté, mais le catalogue « " + file +
               " » n'a pas pu être mis à jour.\nVérifiez que ce fichier n'est pas en lecture "
               "seule et que le disque n'est pas plein, puis enregistrez de nouveau.";
    return false;
}

}  // namespace tovrin
