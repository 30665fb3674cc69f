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

namespace tovrin::emulator {
class Launcher;
}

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

    // Declared first: a picture lies under the controls created after it.
    ui::Picture Image3;
    ui::Picture Image4;
    ui::ListBox List1;
    ui::CheckBox Check1;
    ui::CommandButton Command2;
    ui::CommandButton Command3;
    ui::CommandButton Command1;
    ui::Picture Image1;
    ui::Label Label1;
    ui::TextBox Text1;
    ui::CommandButton Command4;
    ui::Label Label3;
    ui::TextBox Text2;
    ui::CommandButton Command5;
    ui::Label Label2;
    ui::TextBox Text3;
    ui::CommandButton Command6;
    ui::Timer Timer1;
    ui::CommonDialog CommonDialog1;
    ui::CommonDialog CommonDialog2;

    ui::Menu m_menu;
    ui::Menu m_config;
    ui::Menu m_configuration;
    ui::Menu m_configvideo;
    ui::Menu m_ajout;
    ui::Menu m_sep;
    ui::Menu m_tips;
    ui::Menu m_sep2;
    ui::Menu m_about;
    ui::Menu m_quit;
    ui::Menu m_jeux;
    ui::Menu m_modifier;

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

    std::string catalogue() const;
    // Fills the list from the catalogue's game count and names; throws when the count
    // is not a number.
    void fillList();
    // The launcher for the emulator the catalogue names now.
    std::unique_ptr<emulator::Launcher> launcher() const;

    ui::Services& services_;
};

}  // namespace tovrin
