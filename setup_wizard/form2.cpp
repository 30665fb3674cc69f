/*
 * Guides the first three setup steps and stores each answer in the catalogue file named by
 * layout::catalogueOf. Form_Load reads the executable and folder already stored, picks the current
 * step into etape_ and reveals the controls up to that step. Timer1 reads etape_ on each tick, so
 * only that step's button blinks. Each Select click stores its value through store and, when the
 * store succeeds, calls moveToStep and reveals the next step. Detect empties the game sections and
 * resets the config flag in one write burst, then opens Form3 only when a folder is stored.
 */
#include "setup_wizard/form2.h"

#include "catalogue/catalogue_layout.h"
#include "catalogue/module1.h"

namespace tovrin {

namespace {

using ui::Color;
using ui::SystemColor;

// The design's own texts, letter for letter, faults included (spelling, missing accents,
// doubled and trailing blanks): users and their screen readers know the program by them,
// and the tests hold them. Those marked "as designed" look like typos; do not correct them.
constexpr const char* kLabel1 = "Configuration de Tovrin";
constexpr const char* kLabel2 =
    "Selectionner l' emplacement de  de l'executable de Epsxe (Etape 1/4)";  // as designed
constexpr const char* kLabel3 =
    // as designed:
    "Selectionner le repertoire ou sont stockeés vos images CD iso,bin,img (Etape 2/4)";
constexpr const char* kLabel4 = "Lancer la detection des jeux(Etape 3/4)";
constexpr const char* kLabel5 = "Label5";
constexpr const char* kSelect = "Select";
constexpr const char* kDetect = "Detect";
#ifdef _WIN32
constexpr const char* kFilterExe = "Executable(*.exe)|*.exe";
#else
// Linux programs have no ending: Debian's emulators (/usr/games/pcsxr) are picked from
// the second entry.
constexpr const char* kFilterExe = "Executable(*.exe)|*.exe|Programmes|*";
#endif
constexpr const char* kFolderTitle = "Choisir un répertoire";

constexpr const char* kMsgNoFile = "Selectionner un fichier!";
constexpr const char* kMsgCancelled = "Abandon opérateur";
constexpr const char* kMsgNoFolder = "Veuillez selectionner un repertoire pour vos images CD";
constexpr const char* kMsgTitle = "Tovrin";

// Screen readers read these where the captions blink or say nothing of their purpose.
constexpr const char* kNameText1 = "Executable de Epsxe";
constexpr const char* kNameCommand1 = "Select : executable de Epsxe";
constexpr const char* kNameText2 = "Repertoire des images CD";
constexpr const char* kNameCommand2 = "Select : repertoire des images CD";
constexpr const char* kNameCommand3 = "Detect : lancer la detection des jeux";
constexpr const char* kNameBackground = "Image de fond";

constexpr const char* kArtBackground = ":/art/wizard_background.png";

// Timer1 flips the current button's caption every 500 ms, so the caption is shown for half a
// second and blank for the next half.
constexpr int kBlinkMs = 500;
// Default handed to ReadIni for an absent key; because it is not empty, Form_Load lets a step
// whose key was never written count as done.
constexpr const char* kUnset = "---";

}  // namespace

// CommonDialog1 takes services.dialogs from the parameter, because services_ is declared after
// every control and so is initialised after them all.
Form2::Form2(ui::Services& services)
    : Form(services.forms, ui::FormId::Form2),
      Image1(*this),
      Label5(*this, kLabel5),
      Label1(*this, kLabel1),
      Label2(*this, kLabel2),
      Text1(*this),
      Command1(*this, kSelect),
      Label3(*this, kLabel3),
      Text2(*this),
      Command2(*this, kSelect),
      Label4(*this, kLabel4),
      Command3(*this, kDetect),
      Timer1(*this, kBlinkMs, true),
      CommonDialog1(services.dialogs, kFilterExe),
      services_(services) {
    layoutControls();
    connectControls();
}

void Form2::layoutControls() {
    setCaption("");
    setClientSize(9300, 5790);
    setBackColor(Color::system(SystemColor::WindowText));

    Image1.Move(1200, 0, 9375, 5775);
    Image1.LoadPicture(kArtBackground);
    Image1.setAccessibleName(kNameBackground);

    const ui::Font normal{"MS Sans Serif", 9.75, false};
    for (ui::Label* l : {&Label1, &Label2, &Label3, &Label4}) {
        l->setForeColor(ui::kRed);
        l->setTransparent(true);
        l->setFont(normal);
    }
    // The loop gives every step label the normal font first; Label1's bold 12-point font must be
    // set after the loop, or the loop would overwrite it.
    Label1.setFont({"MS Sans Serif", 12, true});
    Label1.Move(2880, 120, 3135, 375);
    Label2.Move(240, 1080, 6375, 615);
    Text1.Move(240, 1560, 5295, 375);
    Command1.Move(5640, 1560, 735, 375);
    Label3.Move(240, 2280, 6255, 615);
    Text2.Move(240, 3000, 4815, 375);
    Command2.Move(5160, 3000, 735, 375);
    Label4.Move(1320, 3840, 3615, 255);
    Command3.Move(2400, 4440, 1335, 375);
    // Label5 is declared just after Image1, so this opaque block in the window colour hides a
    // patch of the background while still lying under Label4, which overlaps its top.
    Label5.Move(1320, 3960, 855, 1095);
    Label5.setTransparent(false);
    Label5.setBackColor(Color::system(SystemColor::WindowText));
    Label5.setDecorative();

    // The user cannot type in either box; the code sets their text from the dialogs and the
    // catalogue.
    Text1.setLocked(true);
    Text2.setLocked(true);
    Text1.setAccessibleName(kNameText1);
    Text2.setAccessibleName(kNameText2);
    Command1.setAccessibleName(kNameCommand1);
    Command2.setAccessibleName(kNameCommand2);
    Command3.setAccessibleName(kNameCommand3);

    // Steps 2 and 3 start hidden and disabled. Form_Load, revealStep2, revealStep3 and the Select
    // clicks bring them out.
    Label3.setVisible(false);
    Text2.setVisible(false);
    Command2.setVisible(false);
    Command2.setEnabled(false);
    Label4.setVisible(false);
    Command3.setVisible(false);
    Command3.setEnabled(false);

    setTabOrder({&Text1, &Command1, &Text2, &Command2, &Command3});
}

void Form2::connectControls() {
    Command1.onClick = [this] { Command1_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    Command3.onClick = [this] { Command3_Click(); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

void Form2::tellWriteFailed() {
    services_.dialogs.MsgBox(layout::writeFailedMessage(layout::catalogueOf(services_)),
                             ui::MsgIcon::Critical, kMsgTitle);
}

// Worked cases: an exe key with an empty value stops at step 1 with only step 1 shown. A stored
// exe with an empty dir value gives step 2. A missing dir key reads "---" and, like any stored
// folder, gives step 3 with both later steps revealed.
void Form2::Form_Load() {
    const std::string file = layout::catalogueOf(services_);
    // A missing key reads "---" and counts as a step done; only an empty value stops here.
    Text1.setText(ReadIni(layout::kSectionExe, layout::kKeyExe, file, kUnset));
    if (Text1.Text().empty()) {
        etape_ = 1;
        return;
    }
    Text2.setText(ReadIni(layout::kSectionIsos, layout::kKeyDir, file, kUnset));
    if (Text2.Text().empty()) {
        etape_ = 2;
        revealStep2();
        return;
    }
    etape_ = 3;
    revealStep3();
    revealStep2();
}

void Form2::Form_Unload() {
    forms().Show(ui::FormId::Form1);
}

void Form2::revealStep2() {
    Command2.setVisible(true);
    Command2.setEnabled(true);
    Label3.setVisible(true);
    Text2.setVisible(true);
}

void Form2::revealStep3() {
    Command3.setVisible(true);
    Command3.setEnabled(true);
    Label4.setVisible(true);
}

bool Form2::store(const char* section, const char* key, const std::string& value) {
    if (WriteIni(section, key, value, layout::catalogueOf(services_))) return true;
    tellWriteFailed();
    return false;
}

// A blink may have left the button being left blank at this moment, so its fixed caption is put
// back while the timer is off. The timer then restarts with etape_ already naming the next button.
void Form2::moveToStep(std::int16_t step, ui::CommandButton& left, const char* caption) {
    Timer1.setEnabled(false);
    etape_ = step;
    left.setCaption(caption);
    Timer1.setEnabled(true);
}

// The result of ShowOpen is not checked; FileName decides. The chosen path is shown before it is
// stored. If step 3 is already open, a successful choice still moves the blink back to step 2, and
// Command3 stays shown.
void Form2::Command1_Click() {
    CommonDialog1.ShowOpen();
    const std::string before = Text1.Text();
    Text1.setText(CommonDialog1.FileName());
    if (Text1.Text().empty()) {
        services_.dialogs.MsgBox(kMsgNoFile, ui::MsgIcon::Critical, kMsgTitle);
        return;
    }
    if (!store(layout::kSectionExe, layout::kKeyExe, CommonDialog1.FileName())) {
        // The box shows what the catalogue holds, not a choice that was never stored.
        Text1.setText(before);
        return;
    }
    moveToStep(2, Command1, kSelect);
    // The same reveal as revealStep2, done after the blink has moved to step 2.
    Label3.setVisible(true);
    Command2.setEnabled(true);
    Command2.setVisible(true);
    Text2.setVisible(true);
}

// The folder is stored before it is shown, so Text2 never holds an unstored choice. A failed store
// leaves the current step and the blink as they were.
void Form2::Command2_Click() {
    const auto folder = services_.dialogs.BrowseForFolder(kFolderTitle);
    if (!folder) {
        services_.dialogs.MsgBox(kMsgCancelled, ui::MsgIcon::Critical, kMsgTitle);
        return;
    }
    if (!store(layout::kSectionIsos, layout::kKeyDir, *folder)) return;
    Text2.setText(*folder);
    moveToStep(3, Command2, kSelect);
    Label4.setVisible(true);
    Command3.setEnabled(true);
    Command3.setVisible(true);
}

// Blinking stops here for good, and Detect gets its caption back in case a blink had blanked it.
// The early returns below leave the timer off.
void Form2::Command3_Click() {
    Timer1.setEnabled(false);
    Command3.setCaption(kDetect);
    const std::string file = layout::catalogueOf(services_);
    {
        // Pressing "Detect" asks for a new catalogue: the games go before the folder is
        // even looked at. One burst, so the file is rewritten once.
        IniWriteBurst burst;
        for (const char* section : {layout::kSectionJeux, layout::kSectionNom,
                                    layout::kSectionCount, layout::kSectionImage})
            RemoveIniSection(section, file);
        // The config flag goes back to 0 in the same burst; Form3's finishing button sets it to 1.
        WriteIni(layout::kSectionConfig, layout::kKeyConfig, "0", file);
        if (!burst.commit()) {
            tellWriteFailed();
            return;
        }
    }
    // The folder is read after the burst. An empty value stops here, while a missing key gives
    // "---" and lets the detection open.
    if (ReadIni(layout::kSectionIsos, layout::kKeyDir, file, kUnset).empty()) {
        services_.dialogs.MsgBox(kMsgNoFolder, ui::MsgIcon::Critical, ui::kApplicationTitle);
        return;
    }
    forms().Show(ui::FormId::Form3);
}

// Only the current step's button changes. Example: with etape_ at 3, Command3 reads "Detect", "",
// "Detect" over three ticks, while Command1 and Command2 keep whatever caption they hold.
void Form2::Timer1_Timer() {
    auto blink = [](ui::CommandButton& button, const char* caption) {
        button.setCaption(button.Caption() == caption ? "" : caption);
    };
    if (etape_ == 1) blink(Command1, kSelect);
    if (etape_ == 2) blink(Command2, kSelect);
    if (etape_ == 3) blink(Command3, kDetect);
}

}  // namespace tovrin
