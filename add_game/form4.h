#pragma once

#include "ui/command_button.h"
#include "ui/common_dialog.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/picture.h"
#include "ui/services.h"
#include "ui/text_box.h"

namespace tovrin {

// Adds games to the catalogue one at a time: a CD image, a screenshot and a name. The
// main window was unloaded to open it and comes back, loaded anew, when it closes.
class Form4 final : public ui::Form {
public:
    explicit Form4(ui::Services& services);

    // The controls, named by kind and number as the design names them (ui/form.h says why).
    // Declared first: the picture lies under the controls created after it.
    ui::Picture Image1;              // background picture
    ui::Label Label1;                // caption of Text1
    ui::TextBox Text1;               // the CD image (read-only)
    ui::CommandButton Command1;      // "Select" of the CD image
    ui::Label Label2;                // caption of Text2
    ui::TextBox Text2;               // the screenshot (read-only)
    ui::CommandButton Command2;      // "Select" of the screenshot
    ui::Label Label3;                // caption of Text3
    ui::TextBox Text3;               // the game's name
    ui::CommandButton Command4;      // "Ajouter"
    ui::CommonDialog CommonDialog1;  // file-open dialog of the CD image
    ui::CommonDialog CommonDialog2;  // file-open dialog of the screenshot

protected:
    void Form_Unload() override;

private:
    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    // The count is missing or full: the user must go through the setup wizard first.
    void sendToSetup();
    // Which value the catalogue refused, and why, for the user.
    std::string refusedMessage() const;

    ui::Services& services_;
};

}  // namespace tovrin
