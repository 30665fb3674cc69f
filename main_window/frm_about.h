#pragma once

#include "ui/command_button.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/line.h"
#include "ui/picture.h"
#include "ui/services.h"

namespace tovrin {

// The About box: the program's name, its version and the thanks. "OK" only hides it, so
// the next "A Propos" shows the same box again.
class frmAbout final : public ui::Form {
public:
    explicit frmAbout(ui::Services& services);

    // The controls, named by kind and number as the design names them (ui/form.h says why).
    // Declared first: the picture lies under every other control.
    ui::Picture Image1;       // background picture
    ui::Label lblTitle;       // the program's name
    ui::Label lblVersion;     // its version
    ui::Line Line1;           // rule under the title
    ui::Line Line2;           // short rule at the right
    ui::Label Label1;         // "Remerciments:"
    ui::Label Label2;         // the thanks
    ui::CommandButton cmdOK;  // "OK": Enter and Escape press it

private:
    void cmdOK_Click();
};

}  // namespace tovrin
