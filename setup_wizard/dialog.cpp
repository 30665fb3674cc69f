#include "setup_wizard/dialog.h"

namespace tovrin {

// The design's own texts, letter for letter, faults included (spelling, missing accents,
// doubled and trailing blanks): users and their screen readers know the program by them,
// and the tests hold them. Those marked "as designed" look like typos; do not correct them.
const char* const Dialog::kHelpText =
    "Le fichier ini est endommagé:\r\n"
    " \r\n"
    "Creer un fichier  \"Tovrin.ini\" dans le même repertoire que l'aplication\r\n"  // as designed
    "Ouvrir celui-ci avec le bloc notes et inscrire dedans:\r\n"
    " \r\n"
    " \r\n"
    "[config]\r\n"
    "config=0\r\n"
    "[isos]\r\n"
    "dir=\r\n"
    "[exe] \r\n"
    "exe=\r\n"
    " \r\n"
    "Enregistrer les modifications,et relancer l'aplication\r\n";  // as designed

namespace {
constexpr const char* kAccessibleName = "Aide : fichier ini endommagé";
}

Dialog::Dialog(ui::Services& services)
    : Form(services.forms, ui::FormId::Dialog), Text1(*this, ui::TextBox::Lines::Multi) {
    setCaption("");
    setClientSize(4950, 2820);
    Text1.Move(0, 0, 5055, 2895);
    Text1.setText(kHelpText);
    Text1.setLocked(true);
    Text1.setAccessibleName(kAccessibleName);
}

void Dialog::Form_Unload() {
    forms().Show(ui::FormId::Form1);
}

}  // namespace tovrin
