#include "video_config/form5.h"

#include "catalogue/catalogue_layout.h"
#include "catalogue/game_list.h"
#include "catalogue/module1.h"
#include "emulator/launcher.h"
#include "emulator/plugin_table.h"
#include "emulator/settings_sheet.h"
#include "ui/busy_wait.h"
#include "video_config/settings_window.h"

namespace tovrin {

namespace {

// The design's own texts, letter for letter, faults included (spelling, missing accents,
// doubled and trailing blanks): users and their screen readers know the program by them,
// and the tests hold them. Those marked "as designed" look like typos; do not correct them.
constexpr const char* kLabel1 =
    "La configuration Video vous permet de configurer le plugin video  pour chacun de vos "
    "jeux.  Le jeu se lancera ainsi avec la configuration demandée";
constexpr const char* kLabel2 = "Double cliquer sur un jeu pour acceder à ses réglages";
constexpr const char* kLabel3 = "Choisissez in Plugin vidéo pour ce jeu";  // as designed
constexpr const char* kCommand2 = "Configurer";
constexpr const char* kCommand4 = "Annuler";
constexpr const char* kCommand3 = "Enregistrer";

constexpr const char* kMsgChoosePlugin = "Selectionner un plugin video";
constexpr const char* kMsgSavedPlugin = " + plugin \"";
constexpr const char* kMsgSavedEnd = "\",configuration enregistrée";

constexpr const char* kListName = "Liste des jeux";
constexpr const char* kBackgroundName = "Image de fond";
constexpr const char* kArtBackground = ":/art/video_background.png";

constexpr int kClientWidth = 9480;
constexpr int kClientHeight = 5400;
constexpr ui::Font kLabelFont{"MS Sans Serif", 9.75, false};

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

void Form5::Form_Load() {
    // The plugins of the emulator the catalogue names now: the six of the Windows
    // emulator, or what a Linux emulator offers.
    plugins_ = emulator::launcherFor(services_, ui::runWhileBusy)->videoPlugins();
    Combo1.Clear();
    for (const emulator::ListedPlugin& plugin : plugins_) Combo1.AddItem(plugin.displayName);
    // A missing or broken count lists no game rather than failing the window.
    List1.Clear();
    forEachGameName(layout::catalogueOf(services_), [this](std::string name) {
        List1.AddItem(name);
        List1.setListIndex(0);
    });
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

const emulator::ListedPlugin* Form5::chosenPlugin() const {
    const int index = Combo1.ListIndex();
    if (index < 0 || index >= static_cast<int>(plugins_.size())) return nullptr;
    return &plugins_[static_cast<std::size_t>(index)];
}

void Form5::Command2_Click() {
    const emulator::ListedPlugin* chosen = chosenPlugin();
    if (!chosen) {
        services_.dialogs.MsgBox(kMsgChoosePlugin, ui::MsgIcon::Critical, ui::kApplicationTitle);
        return;
    }
    const emulator::GpuPlugin plugin = chosen->view();
    const auto launcher = emulator::launcherFor(services_, ui::runWhileBusy);
    // An emulator without a settings dialog of its own has its settings shown by ours.
    if (auto sheet = launcher->settingsSheet(plugin)) {
        auto& window = static_cast<SettingsWindow&>(forms().Load(ui::FormId::SettingsWindow));
        window.edit(std::move(sheet));
        window.Show();
        return;
    }
    if (const auto problem = launcher->configure(plugin))
        services_.dialogs.MsgBox(*problem, ui::MsgIcon::Critical, ui::kApplicationTitle);
}

void Form5::Command3_Click() {
    const emulator::ListedPlugin* chosen = chosenPlugin();
    if (!chosen) {
        services_.dialogs.MsgBox(kMsgChoosePlugin, ui::MsgIcon::Critical, ui::kApplicationTitle);
        return;
    }
    const int row = List1.ListIndex();
    if (row < 0) return;
    if (const auto problem = emulator::launcherFor(services_, ui::runWhileBusy)
                                 ->saveProfile(chosen->view(), row + 1)) {
        services_.dialogs.MsgBox(*problem, ui::MsgIcon::Critical, ui::kApplicationTitle);
        return;
    }
    services_.dialogs.MsgBox(List1.Text() + kMsgSavedPlugin + chosen->displayName + kMsgSavedEnd,
                             ui::MsgIcon::None, ui::kApplicationTitle);
}

}  // namespace tovrin
