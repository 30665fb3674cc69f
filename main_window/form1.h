#pragma once

#include <memory>
#include <string>

#include "ui/check_box.h"
#include "ui/command_button.h"
#include "ui/common_dialog.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/menu.h"
#include "ui/picture.h"
#include "ui/services.h"
#include "ui/text_box.h"
#include "ui/timer.h"

namespace tovrin {

// The main window: the game list with its preview, "Jouer", the menus, and below the
// visible area the panel that edits one game.
class Form1 final : public ui::Form {
public:
    explicit Form1(ui::Services& services);

    // Starts the emulator on the selected game, with the game's own video settings when
    // "Utiliser mes reglages" is ticked.
    void run();
    // Ends every running process of that executable name.
    void KillProcess(const std::string& name);

    // The controls, named by kind and number as the design names them (ui/form.h says why).
    // Declared first: a picture lies under the controls created after it.
    ui::Picture Image3;              // background beside the list
    ui::Picture Image4;              // background of the edit panel
    ui::ListBox List1;               // the game list, row i is game i + 1
    ui::CheckBox Check1;             // "Utiliser mes reglages": the game's own video settings
    ui::CommandButton Command2;      // "Jouer"
    ui::CommandButton Command3;      // "Menu"
    ui::CommandButton Command1;      // "Config", blinking until the setup is done
    ui::Picture Image1;              // the selected game's screenshot; a click plays
    ui::Label Label1;                // edit panel: caption of Text1
    ui::TextBox Text1;               // edit panel: the CD image
    ui::CommandButton Command4;      // edit panel: "..." beside the CD image box
    ui::Label Label3;                // edit panel: caption of Text2
    ui::TextBox Text2;               // edit panel: the screenshot
    ui::CommandButton Command5;      // edit panel: "..." beside the screenshot box
    ui::Label Label2;                // edit panel: caption of Text3
    ui::TextBox Text3;               // edit panel: the game's name
    ui::CommandButton Command6;      // edit panel: "OK", stores the three values
    ui::Timer Timer1;                // blinks "Config"
    ui::CommonDialog CommonDialog1;  // file-open dialog of the CD image
    ui::CommonDialog CommonDialog2;  // file-open dialog of the screenshot

    // The menus, "m_" and a French word, as the design names them (ui/form.h).
    ui::Menu m_menu;           // "&Menu", shown by the "Menu" button
    ui::Menu m_config;         // its "Configuration" submenu
    ui::Menu m_configuration;  // the setup wizard
    ui::Menu m_configvideo;    // the video configuration
    ui::Menu m_ajout;          // the add-a-game form
    ui::Menu m_sep;            // separator
    ui::Menu m_tips;           // the tips help file
    ui::Menu m_sep2;           // separator
    ui::Menu m_about;          // the About box
    ui::Menu m_quit;           // ends the program at once
    ui::Menu m_jeux;           // a game's own menu, on a right click in the list
    ui::Menu m_modifier;       // opens the edit panel on that game

protected:
    void Form_Load() override;
    void Form_QueryUnload(ui::UnloadMode mode) override;

private:
    void layoutControls();
    void connectControls();

    void Timer1_Timer();
    void Command1_Click();
    void Command3_Click();
    void List1_Click();
    void List1_MouseDown(ui::MouseButton button, int shift, int x, int y);

    void m_configvideo_Click();
    void m_ajout_Click();
    void m_tips_Click();
    void m_about_Click();
    void m_quit_Click();

    void m_modifier_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    // The edit panel's controls are out of reach while the window's height hides them.
    void showPanel(bool shown);

    // Fills the list from the catalogue's game count and names; throws when the count
    // is not a number.
    void fillList();

    ui::Services& services_;
};

}  // namespace tovrin
