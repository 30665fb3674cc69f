/*
 * Runs the add-game window: two locked boxes filled from file-open dialogs, a free name box, and
 * an "Ajouter" button that appends one game to the catalogue. Command4_Click checks that no box is
 * empty, then reads the game count from the catalogue. When that count is missing, unparsable or
 * already at its largest, it sends the user to the setup wizard. Otherwise it writes the new count
 * and the three values for the game through one IniWriteBurst, and turns any refusal or failed
 * commit into a message that leaves the boxes filled. Closing the window shows the main window
 * again.
 */
#include "add_game/form4.h"

#include <optional>
#include <utility>

#include "catalogue/catalogue_layout.h"
#include "catalogue/module1.h"

namespace tovrin {

namespace {

using ui::Color;
using ui::SystemColor;

// The design's own texts, letter for letter, faults included (spelling, missing accents,
// doubled and trailing blanks): users and their screen readers know the program by them,
// and the tests hold them. Those marked "as designed" look like typos; do not correct them.
constexpr const char* kCaption = "Ajouter un jeu PSx";
constexpr const char* kLabel1 = "Selectionner l'image CD (img,bin,iso)";
constexpr const char* kLabel2 = "Selectionner une image pour ce jeu";
constexpr const char* kLabel3 = "Entrer un nom";
constexpr const char* kSelect = "Select";
constexpr const char* kAdd = "Ajouter";
constexpr const char* kFilterImagesCd = "images CD(*.iso,*.bin,*.img)|*.iso;*.bin;*.img";
constexpr const char* kFilterPictures = "images(*.jpg,*.bmp)|*.jpg;*.bmp";

constexpr const char* kMsgEmptyField = "tout les champs doivent être remplis";  // as designed
constexpr const char* kMsgNotConfigured = "vous devez d'abord configurer le launcher!";
constexpr const char* kMsgAdded =
    "Le jeu à été rajouté,Relancer l'application une fois tout les jeux rajoutés";  // as designed
constexpr const char* kMsgTitle = "Tovrin.exe";

constexpr const char* kArtBackground = ":/art/add_background.png";
constexpr const char* kBackgroundName = "Image de fond";
// Two buttons read "Select": a screen reader says what each one chooses.
constexpr const char* kSelectImageName = "Select (image CD)";
constexpr const char* kSelectShotName = "Select (image pour ce jeu)";

// Puts layout::writeFailedMessage for the catalogue path between a line saying the game was not
// added and one saying the entries are kept. It is used both when the commit fails and when no
// single field explains a refusal.
std::string notStoredMessage(const std::string& file) {
    return "Le jeu n'a pas été ajouté.\n" + layout::writeFailedMessage(file) +
           "\nRien n'a été modifié ; vos saisies sont conservées.";
}

}  // namespace

std::string Form4::refusedMessage() const {
    // Checks the fields in the order name, CD image path, screenshot path, and returns only the
    // first refusal, so the user sees one reason even when several fields would be rejected.
    for (const auto& [what, text] : {std::pair{"le nom", &Text3},
                                     {"le chemin de l'image CD", &Text1},
                                     {"le chemin de la capture d'écran", &Text2}}) {
        // refusalOf gives an empty optional for an acceptable text, and only a present reason ends
        // the loop early.
        if (auto refusal = layout::refusalOf(what, text->Text()))
            return "Le jeu n'a pas été ajouté : " + *refusal +
                   ".\nRien n'a été modifié ; vos saisies sont conservées.";
    }
    // The file itself refused the values (one saved as UTF-16 takes only text).
    return notStoredMessage(layout::catalogueOf(services_));
}

Form4::Form4(ui::Services& services)
    : Form(services.forms, ui::FormId::Form4),
      Image1(*this),
      Label1(*this, kLabel1),
      Text1(*this),
      Command1(*this, kSelect),
      Label2(*this, kLabel2),
      Text2(*this),
      Command2(*this, kSelect),
      Label3(*this, kLabel3),
      Text3(*this),
      Command4(*this, kAdd),
      CommonDialog1(services.dialogs, kFilterImagesCd),
      CommonDialog2(services.dialogs, kFilterPictures),
      services_(services) {
    setCaption(kCaption);
    setClientSize(9540, 4350);
    setBackColor(Color::system(SystemColor::WindowFrame));

    // The picture covers the left side, and each row on the right keeps its box and button on one
    // top coordinate (960, 2040, 3000).
    Image1.Move(0, 0, 4455, 4335);
    Image1.LoadPicture(kArtBackground);
    Image1.setAccessibleName(kBackgroundName);

    Label1.Move(3360, 600, 3975, 375);
    Text1.Move(3000, 960, 5055, 375);
    Command1.Move(8280, 960, 1095, 375);
    Label2.Move(3600, 1680, 3255, 375);
    Text2.Move(3360, 2040, 4695, 375);
    Command2.Move(8280, 2040, 1095, 375);
    Label3.Move(4920, 2760, 1455, 375);
    Text3.Move(3840, 3000, 4215, 375);
    Command4.Move(8280, 3000, 1095, 375);
    for (ui::Label* label : {&Label1, &Label2, &Label3}) {
        label->setForeColor(ui::kRed);
        label->setTransparent(true);
        label->setFont({"MS Sans Serif", 9.75, false});
    }
    // The two paths can then come only from the dialogs; the name box stays editable.
    Text1.setLocked(true);
    Text2.setLocked(true);
    Text1.setAccessibleName(kLabel1);
    Text2.setAccessibleName(kLabel2);
    Text3.setAccessibleName(kLabel3);
    Command1.setAccessibleName(kSelectImageName);
    Command2.setAccessibleName(kSelectShotName);
    // Tab visits both path boxes and the three buttons before reaching the name box last.
    setTabOrder({&Text1, &Text2, &Command1, &Command2, &Command4, &Text3});

    // The lambdas capture this; the buttons holding them are members, so they go away with the
    // form they point at.
    Command1.onClick = [this] { Command1_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    Command4.onClick = [this] { Command4_Click(); };
}

void Form4::Command1_Click() {
    CommonDialog1.ShowOpen();
    // Text1 takes whatever FileName() reports once ShowOpen returns; ShowOpen's outcome is not
    // checked.
    Text1.setText(CommonDialog1.FileName());
}

void Form4::Command2_Click() {
    CommonDialog2.ShowOpen();
    Text2.setText(CommonDialog2.FileName());
}

void Form4::Command4_Click() {
    // Any empty box stops the add here, before the catalogue is read or touched.
    if (Text1.Text().empty() || Text2.Text().empty() || Text3.Text().empty()) {
        services_.dialogs.MsgBox(kMsgEmptyField, ui::MsgIcon::Critical, ui::kApplicationTitle);
        return;
    }
    const std::string file = layout::catalogueOf(services_);
    const std::string countText = ReadIni(layout::kSectionCount, layout::kKeyNbr, file, "");
    const auto count = layout::toInt16(countText);
    // A count that toInt16 rejects, or one already equal to kLargestCount, leaves no room for
    // another game and gets the same answer as an unconfigured launcher.
    if (!count || *count == layout::kLargestCount) {
        sendToSetup();
        return;
    }
    // Example: nbr=5 gives n=6, so the game goes under nomKey(6), imageKey(6) and jeuxKey(6), and
    // nbr becomes 6.
    const int n = *count + 1;

    std::optional<std::string> problem;
    {
        // One store for the four values: a catalogue that cannot take them all keeps its
        // old count and no half-added game.
        IniWriteBurst burst;
        // && stops at the first refused write, so the keys after it are not attempted at all.
        const bool accepted =
            WriteIni(layout::kSectionCount, layout::kKeyNbr, std::to_string(n), file) &&
            WriteIni(layout::kSectionNom, layout::nomKey(n), Text3.Text(), file) &&
            WriteIni(layout::kSectionImage, layout::imageKey(n), Text2.Text(), file) &&
            WriteIni(layout::kSectionJeux, layout::jeuxKey(n), Text1.Text(), file);
        if (!accepted) {
            // Dropping the burst here throws away every pending value, including the new count.
            burst.discard();
            problem = refusedMessage();
        }
        // The commit is tried only when every write was accepted; if it fails, the user gets the
        // generic not-stored message for the file.
        if (!problem && !burst.commit()) problem = notStoredMessage(file);
    }
    // The burst's scope has closed by now, so the message box opens after the store has been
    // settled either way.
    if (problem) {
        services_.dialogs.MsgBox(*problem, ui::MsgIcon::Critical, kMsgTitle);
        return;
    }
    services_.dialogs.MsgBox(kMsgAdded, ui::MsgIcon::None, kMsgTitle);
    // The boxes are cleared only on success; on every failure path they keep the user's entries,
    // as the messages say.
    Text1.setText("");
    Text2.setText("");
    Text3.setText("");
}

void Form4::sendToSetup() {
    services_.dialogs.MsgBox(kMsgNotConfigured, ui::MsgIcon::Critical, kMsgTitle);
    // The form is only hidden, so its entries stay, while the wizard window comes up.
    forms().Show(ui::FormId::Form2);
    Hide();
}

void Form4::Form_Unload() {
    // Whenever this form unloads, the main window is shown through the form manager.
    forms().Show(ui::FormId::Form1);
}

}  // namespace tovrin
