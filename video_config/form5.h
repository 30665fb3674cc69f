#pragma once

#include <memory>
#include <string>
#include <vector>

#include "emulator/plugin_table.h"
#include "ui/combo_box.h"
#include "ui/command_button.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/picture.h"
#include "ui/services.h"

namespace tovrin {

// The video configuration: a game of the catalogue gets one of the GPU plugins, the
// plugin's own settings dialog, and a profile saved from the plugin's registry key.
// Two views share the window: the game list, then the plugin choice for one game.
class Form5 final : public ui::Form {
public:
    explicit Form5(ui::Services& services);

    // The controls, named by kind and number as the design names them (ui/form.h says why).
    // Declared first: the picture lies under the controls created after it.
    ui::Picture Image1;          // background picture
    ui::Label Label1;            // what the window is for
    ui::Label Label2;            // list view: "Double cliquer sur un jeu..."
    ui::Label Label3;            // plugin view: "Choisissez in Plugin vidéo..."
    ui::ListBox List1;           // list view: the games
    ui::ComboBox Combo1;         // plugin view: the six GPU plugins
    ui::CommandButton Command2;  // plugin view: "Configurer", the plugin's own dialog
    ui::CommandButton Command4;  // plugin view: "Annuler", back to the list
    ui::CommandButton Command3;  // plugin view: "Enregistrer", saves the profile

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    void layoutControls();
    void connectControls();

    void List1_DblClick();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

    void showPluginView(bool pluginView);
    // The plugin chosen in Combo1; nothing without a choice.
    const emulator::ListedPlugin* chosenPlugin() const;

    ui::Services& services_;
    // What Combo1 lists, as the catalogue's emulator offers it when the window loads.
    std::vector<emulator::ListedPlugin> plugins_;
};

}  // namespace tovrin
