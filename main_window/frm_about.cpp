#include "main_window/frm_about.h"

namespace tovrin {

namespace {

using ui::Color;
using ui::SystemColor;

// The design's own texts, letter for letter, faults included (spelling, missing accents,
// doubled and trailing blanks): users and their screen readers know the program by them,
// and the tests hold them. Those marked "as designed" look like typos; do not correct them.
constexpr const char* kCaption = "A Propos";
constexpr const char* kTitle = "Orvalis ";
constexpr const char* kVersion = "Version: 2.00";
constexpr const char* kThanksTitle = "Remerciments:";  // as designed
constexpr const char* kThanks =
    "Merci aux auteurs d'ePSXe et des plugins vidéo PSEmu Pro, et à tous ceux qui ont "
    "essayé ce launcher et signalé ses défauts.";
constexpr const char* kOk = "OK";

constexpr const char* kArtBackground = ":/art/about_background.png";
constexpr const char* kBackgroundName = "Image de fond";
constexpr const char* kLineName = "Séparateur";

constexpr Color kThanksColor = Color::rgb(255, 192, 128);

}  // namespace

frmAbout::frmAbout(ui::Services& services)
    : Form(services.forms, ui::FormId::frmAbout),
      Image1(*this),
      lblTitle(*this, kTitle),
      lblVersion(*this, kVersion),
      Line1(*this, 0, 1200, 3360, 1200, Color::system(SystemColor::ActiveBorder)),
      Line2(*this, 5520, 1200, 5640, 1200, Color::system(SystemColor::ActiveBorder)),
      Label1(*this, kThanksTitle),
      Label2(*this, kThanks),
      cmdOK(*this, kOk) {
    setCaption(kCaption);
    setClientSize(5445, 3495);

    Image1.Move(0, 0, 5655, 3495);
    Image1.LoadPicture(kArtBackground);
    Image1.setAccessibleName(kBackgroundName);

    Line1.setAccessibleName(kLineName);
    Line2.setAccessibleName(kLineName);

    lblTitle.Move(0, 0, 2565, 480);
    lblTitle.setFont({"MS Sans Serif", 9.75, true});
    lblTitle.setForeColor(ui::kRed);
    lblTitle.setBackColor(Color::system(SystemColor::MenuText));
    lblVersion.Move(0, 360, 1005, 225);
    lblVersion.setForeColor(ui::kRed);
    lblVersion.setBackColor(ui::kBlack);

    Label1.Move(0, 1320, 1335, 255);
    Label1.setFont({"MS Sans Serif", 8.25, true});
    Label2.Move(120, 1800, 3015, 855);
    for (ui::Label* label : {&Label1, &Label2}) {
        label->setForeColor(kThanksColor);
        label->setBackColor(Color::system(SystemColor::ButtonText));
    }

    cmdOK.Move(120, 3000, 1260, 345);
    cmdOK.setDefault(true);
    cmdOK.setCancel(true);
    cmdOK.onClick = [this] { cmdOK_Click(); };
    setTabOrder({&cmdOK, &lblTitle, &lblVersion, &Label1, &Label2});
}

void frmAbout::cmdOK_Click() {
    Hide();
}

}  // namespace tovrin
