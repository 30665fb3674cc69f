/*
 * The main window: the constructor places every control and then hooks its handlers, and Form_Load
 * decides from the catalogue's "config" count whether the window waits for configuration or lists
 * the games. The list's rows are numbered from 0 while the catalogue's keys are numbered from 1,
 * so each handler that reads or writes a game uses ListIndex() + 1. Selecting a row previews its
 * screenshot. The "Modifier" entry grows the window to show an edit panel whose three values are
 * stored together. run() launches every selected row through one launcher.
 */
#include "main_window/form1.h"

#include <stdexcept>

#include "catalogue/catalogue_layout.h"
#include "catalogue/game_list.h"
#include "catalogue/module1.h"
#include "emulator/commands.h"
#include "emulator/launcher.h"
#include "ui/busy_wait.h"

namespace tovrin {

namespace {

using ui::Color;
using ui::SystemColor;

// The design's own texts, letter for letter, faults included (spelling, missing accents,
// doubled and trailing blanks): users and their screen readers know the program by them,
// and the tests hold them. Those marked "as designed" look like typos; do not correct them.
constexpr const char* kCaption = "Tovrin";
constexpr const char* kCheck1 = "Utiliser mes reglages";
constexpr const char* kCommand2 = "Jouer";
constexpr const char* kCommand3 = "Menu";
constexpr const char* kCommand1 = "Config";
constexpr const char* kLabel1 = "Changer l'emplacement de l'image CD";
constexpr const char* kLabel3 = "Changer le screenshoot";  // as designed
constexpr const char* kLabel2 = "Changer le nom";
constexpr const char* kBrowse = "...";
constexpr const char* kOk = "OK";
// as designed:
constexpr const char* kFilterImagesCd = "Imagdges CD(*.bin,*.iso,*.img)|*.bin;*.iso;*.img";
constexpr const char* kFilterPictures = "Images (*.jpg,*.bmp)|*.jpg;*.bmp";

constexpr const char* kMsgTitle = "Tovrin";
// as designed:
constexpr const char* kMsgNoOwnSettings = "Il ni pas de réglages personnalisés pour ce jeu ";
constexpr const char* kMsgNotConfigured = "Veuillez configurer le launcher!";
constexpr const char* kMsgDamaged = "Le fichier ini est endommagé!";
constexpr const char* kMsgTipsFailed = "Les tips pour les jeux PS1 n'ont pas pu s'ouvrir.";
constexpr const char* kMsgEditNotStored = "Les modifications de ce jeu n'ont pas été enregistrées";
constexpr const char* kMsgListNotRead =
    "Les modifications sont enregistrées, mais la liste des jeux n'a pas pu être relue : le "
    "nombre de jeux (clé « nbr ») est absent ou n'est pas un nombre dans le fichier";

constexpr const char* kListName = "Liste des jeux";
constexpr const char* kPreviewName = "Aperçu du jeu sélectionné, cliquer pour jouer";
constexpr const char* kBackgroundName = "Image de fond";
// Two buttons read "...": a screen reader says what each one chooses.
constexpr const char* kBrowseImageName = "... (choisir l'image CD)";
constexpr const char* kBrowseShotName = "... (choisir le screenshoot)";

constexpr const char* kArtBackground = ":/art/main_background.png";
constexpr const char* kArtEditBackground = ":/art/edit_background.png";
constexpr const char* kArtDefaultPreview = ":/art/default_preview.png";
constexpr const char* kArtIcon = ":/art/icon.png";
constexpr const char* kArtPointer = ":/art/pointer.png";

// The client size and every Move() below share the form's own coordinate units.
constexpr int kClientWidth = 7275;
constexpr int kClientHeight = 8865;
// Outer heights: the edit panel lies below the first one.
constexpr int kHeightCollapsed = 6210;
constexpr int kHeightExpanded = 9225;

// Timer1 is built enabled, so the Config button switches between shown and hidden every 500 ms. It
// keeps blinking until Form_Load finds a configured catalogue.
constexpr int kBlinkMs = 500;

constexpr Color kRed = ui::kRed;
constexpr Color kDarkBlue = ui::kDarkBlue;

}  // namespace

// Each menu entry is built under its parent. m_config's three entries sit inside m_menu, while
// m_jeux is a separate popup opened only by a right-click on the list.
Form1::Form1(ui::Services& services)
    : Form(services.forms, ui::FormId::Form1),
      Image3(*this),
      Image4(*this),
      List1(*this),
      Check1(*this, kCheck1),
      Command2(*this, kCommand2),
      Command3(*this, kCommand3),
      Command1(*this, kCommand1),
      Image1(*this),
      Label1(*this, kLabel1),
      Text1(*this),
      Command4(*this, kBrowse),
      Label3(*this, kLabel3),
      Text2(*this),
      Command5(*this, kBrowse),
      Label2(*this, kLabel2),
      Text3(*this),
      Command6(*this, kOk),
      Timer1(*this, kBlinkMs, true),
      CommonDialog1(services.dialogs, kFilterImagesCd),
      CommonDialog2(services.dialogs, kFilterPictures),
      m_menu(*this, "&Menu"),
      m_config(m_menu, "Configuration"),
      m_configuration(m_config, "&Configuration du launcher"),
      m_configvideo(m_config, "&Configuration video"),
      m_ajout(m_config, "&Ajouter un jeu"),
      m_sep(m_menu, "-"),
      m_tips(m_menu, "Tips pour les jeux PS1"),
      m_sep2(m_menu, "-"),
      m_about(m_menu, "A Propos"),
      m_quit(m_menu, "Quitter"),
      m_jeux(*this, "&jeux"),
      m_modifier(m_jeux, "Modifier les infos de ce jeu"),
      services_(services) {
    // Layout comes first, setting positions, pictures, texts and starting visibility; the handlers
    // are attached only after it.
    layoutControls();
    connectControls();
}

void Form1::layoutControls() {
    setCaption(kCaption);
    setClientSize(kClientWidth, kClientHeight);
    setBackColor(Color::system(SystemColor::ButtonText));
    setIcon(kArtIcon);

    Image3.Move(2760, 0, 4575, 5895);
    Image3.LoadPicture(kArtBackground);
    Image3.setAccessibleName(kBackgroundName);
    Image4.Move(0, 6000, 2415, 3015);
    Image4.LoadPicture(kArtEditBackground);
    Image4.setAccessibleName(kBackgroundName);

    List1.Move(0, 0, 2895, 5880);
    List1.setBackColor(kDarkBlue);
    List1.setForeColor(Color::system(SystemColor::WindowBackground));
    List1.setAccessibleName(kListName);

    // The check box and the three panel captions share red text on the form's own back colour.
    for (ui::Control* c : std::initializer_list<ui::Control*>{&Check1, &Label1, &Label2, &Label3}) {
        c->setForeColor(kRed);
        c->setBackColor(Color::system(SystemColor::ButtonText));
    }
    Check1.Move(5280, 120, 1815, 315);
    Command2.Move(5880, 600, 1095, 375);
    Command3.Move(5880, 1200, 1095, 375);
    Command1.Move(5880, 1800, 1095, 375);

    Image1.Move(5675, 4560, 1335, 1215);
    Image1.LoadPicture(kArtDefaultPreview);
    Image1.setMousePointer(kArtPointer, 0, 0);
    Image1.setAccessibleName(kPreviewName);

    Label1.Move(2280, 6360, 2775, 255);
    Text1.Move(2280, 6600, 4215, 375);
    Command4.Move(6600, 6600, 495, 375);
    Label3.Move(2280, 7200, 3735, 255);
    Text2.Move(2280, 7440, 4215, 375);
    Command5.Move(6600, 7440, 495, 375);
    Label2.Move(2280, 8040, 3615, 255);
    Text3.Move(2280, 8280, 4215, 375);
    Command6.Move(6600, 8280, 495, 375);
    for (ui::TextBox* t : {&Text1, &Text2, &Text3}) t->setBackColor(kDarkBlue);
    Text1.setForeColor(ui::kWhite);
    Text2.setForeColor(Color::system(SystemColor::CaptionText));
    Text3.setForeColor(Color::system(SystemColor::CaptionText));
    // Both paths are locked, so they change only through the "..." buttons (Command4, Command5).
    // The name in Text3 stays typeable.
    Text1.setLocked(true);
    Text2.setLocked(true);
    Text1.setAccessibleName(kLabel1);
    Text2.setAccessibleName(kLabel3);
    Text3.setAccessibleName(kLabel2);
    Command4.setAccessibleName(kBrowseImageName);
    Command5.setAccessibleName(kBrowseShotName);

    setTabOrder({&Command1, &List1, &Check1, &Command2, &Command3, &Text1, &Label1, &Command4,
                 &Label2, &Text2, &Text3, &Label3, &Command5, &Command6});

    // Video configuration and adding a game stay disabled until Form_Load reads a non-zero
    // "config".
    m_configvideo.setEnabled(false);
    m_ajout.setEnabled(false);
    // The edit panel starts hidden, and the window starts at its collapsed height.
    showPanel(false);
}

void Form1::connectControls() {
    Timer1.onTimer = [this] { Timer1_Timer(); };
    Command1.onClick = [this] { Command1_Click(); };
    // The Jouer button, a double-click on the list and a click on the preview all launch the
    // selected games.
    Command2.onClick = [this] { run(); };
    Command3.onClick = [this] { Command3_Click(); };
    List1.onClick = [this] { List1_Click(); };
    List1.onDblClick = [this] { run(); };
    List1.onMouseDown = [this](ui::MouseButton b, int shift, int x, int y) {
        List1_MouseDown(b, shift, x, y);
    };
    Image1.onClick = [this] { run(); };
    // The launcher-configuration menu entry does the same as the blinking Config button.
    m_configuration.onClick = [this] { Command1_Click(); };
    m_configvideo.onClick = [this] { m_configvideo_Click(); };
    m_ajout.onClick = [this] { m_ajout_Click(); };
    m_tips.onClick = [this] { m_tips_Click(); };
    m_about.onClick = [this] { m_about_Click(); };
    m_quit.onClick = [this] { m_quit_Click(); };
    m_modifier.onClick = [this] { m_modifier_Click(); };
    Command4.onClick = [this] { Command4_Click(); };
    Command5.onClick = [this] { Command5_Click(); };
    Command6.onClick = [this] { Command6_Click(); };
}

void Form1::Form_Load() {
    setHeight(kHeightCollapsed);
    try {
        // A missing key reads as "", which toInt16 rejects like any non-number. Such a catalogue
        // therefore counts as damaged rather than unconfigured.
        const auto config = layout::toInt16(ReadIni(layout::kSectionConfig, layout::kKeyConfig,
                                                    layout::catalogueOf(services_), ""));
        // Thrown only to reach the shared "damaged" path in the catch below.
        if (!config) throw std::runtime_error("config");
        // Zero means not yet configured: the list is disabled, while the timer and the visible
        // Config button stay as built, so the button keeps blinking.
        if (*config == 0) {
            services_.dialogs.MsgBox(kMsgNotConfigured, ui::MsgIcon::None, kMsgTitle);
            List1.setEnabled(false);
            return;
        }
        // Emulators left running are ended before the list is shown.
        emulator::endLeftOverEmulators(services_.killer, layout::catalogueOf(services_));
        Timer1.setEnabled(false);
        Command1.setVisible(false);
        m_ajout.setEnabled(true);
        m_configvideo.setEnabled(true);
        // fillList throws when the "nbr" count cannot be read, which also ends in the damaged
        // message.
        fillList();
    } catch (const std::exception&) {
        services_.dialogs.MsgBox(kMsgDamaged, ui::MsgIcon::Critical, kMsgTitle);
        Hide();
        forms().Show(ui::FormId::Dialog);
    }
}

void Form1::Form_QueryUnload(ui::UnloadMode mode) {
    // Closing the main window ends the program, whatever else is still open.
    if (mode == ui::UnloadMode::CloseBox) forms().End();
}

void Form1::fillList() {
    const std::string file = layout::catalogueOf(services_);
    // A count that cannot be read leaves the list as it was.
    const auto count = gameCount(file);
    // Thrown before setRows, so the list keeps whatever rows it had; the caller chooses the
    // message.
    if (!count) throw std::runtime_error("nbr");
    // Each name is read when its row is shown: a catalogue of 30,000 games lists at once.
    // A list that takes all its rows at once (the Windows one) reads them from one look
    // at the file, not one each.
    const IniReadSnapshot snapshot;
    // The lambda holds its own copy of the file name, so it outlives this call. A row r asks the
    // catalogue for game r + 1.
    List1.setRows(*count, [file](int row) { return gameName(file, row + 1); });
    // The first game is selected when the list is not empty.
    if (List1.ListCount() > 0) List1.setListIndex(0);
}

void Form1::Timer1_Timer() {
    Command1.setVisible(!Command1.Visible());
}

void Form1::Command1_Click() {
    forms().Show(ui::FormId::Form2);
    // The main window steps aside only when the wizard has taken its place.
    if (forms().IsLoaded(ui::FormId::Form2)) Hide();
}

void Form1::Command3_Click() {
    PopupMenu(m_menu);
}

void Form1::List1_Click() {
    // A negative index means no row is selected, and then the preview is left alone.
    const int row = List1.ListIndex();
    if (row < 0) return;
    // A missing or broken screenshot leaves the preview as it was.
    Image1.LoadPicture(ReadIni(layout::kSectionImage, layout::imageKey(row + 1),
                               layout::catalogueOf(services_), ""));
}

void Form1::List1_MouseDown(ui::MouseButton button, int, int x, int y) {
    if (button != ui::MouseButton::Right) return;
    // The row under the pointer is selected first, so "Modifier" edits the row that was
    // right-clicked.
    List1.clickAt(x, y);
    PopupMenu(m_jeux);
}

void Form1::m_configvideo_Click() {
    forms().Show(ui::FormId::Form5);
    // As with the wizard: never hide the main window with nothing in its place.
    if (forms().IsLoaded(ui::FormId::Form5)) Hide();
}

void Form1::m_ajout_Click() {
    forms().Show(ui::FormId::Form4);
    // Form4 brings the main window back loaded anew, so that it lists the added games.
    if (forms().IsLoaded(ui::FormId::Form4)) Unload();
}

void Form1::m_tips_Click() {
    // openTips gives an error text when it fails and nothing when it succeeds. The message names
    // the program sought and the folders searched.
    const auto error = emulator::openTips(services_.starter);
    if (!error) return;
    services_.dialogs.MsgBox(std::string(kMsgTipsFailed) + "\n" + *error +
                                 "\nLe programme « " + emulator::helpCommand().program +
                                 " » est cherché dans le dossier de Tovrin (" +
                                 services_.appFolder + "), puis dans les dossiers du PATH.",
                             ui::MsgIcon::Critical, kMsgTitle);
}

void Form1::m_about_Click() {
    forms().Show(ui::FormId::frmAbout);
}

void Form1::m_quit_Click() {
    forms().End();
}

// The ten controls of the edit panel, its background Image4 included.
void Form1::showPanel(bool shown) {
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{&Image4, &Label1, &Text1, &Command4, &Label3, &Text2,
                                             &Command5, &Label2, &Text3, &Command6})
        c->setVisible(shown);
}

void Form1::m_modifier_Click() {
    const int n = List1.ListIndex() + 1;
    const std::string file = layout::catalogueOf(services_);
    // The panel fields show "---" for a key the catalogue lacks. The name is taken from the list
    // row as shown.
    setHeight(kHeightExpanded);
    Text2.setText(ReadIni(layout::kSectionImage, layout::imageKey(n), file, "---"));
    Text1.setText(ReadIni(layout::kSectionJeux, layout::jeuxKey(n), file, "---"));
    Text3.setText(List1.Text());
    // The list stays disabled while the panel is open, so Command6 computes the same n as this
    // method did.
    List1.setEnabled(false);
    showPanel(true);
    Text3.SetFocus();
}

void Form1::Command4_Click() {
    CommonDialog1.ShowOpen();
    Text1.setText(CommonDialog1.FileName());
}

void Form1::Command5_Click() {
    CommonDialog2.ShowOpen();
    Text2.setText(CommonDialog2.FileName());
}

void Form1::Command6_Click() {
    const int n = List1.ListIndex() + 1;
    const std::string file = layout::catalogueOf(services_);
    struct Value {
        const char* what;
        const char* section;
        std::string key;
        const ui::TextBox& box;
    };
    // Each value records its section, its key and the box it is taken from. "what" names the value
    // in a refusal message.
    const Value values[] = {
        {"le chemin de l'image CD", layout::kSectionJeux, layout::jeuxKey(n), Text1},
        {"le chemin de la capture d'écran", layout::kSectionImage, layout::imageKey(n), Text2},
        {"le nom", layout::kSectionNom, layout::nomKey(n), Text3}};
    {
        // Should the list not be read again after the store, it keeps the names it shows.
        const IniReadSnapshot snapshot;
        List1.keepRows();
    }
    {
        // The three values are stored together or not at all; the panel keeps them for
        // another try when the file cannot take them.
        IniWriteBurst burst;
        bool accepted = true;
        // The && stops the loop at the first refusal, so no later value is written.
        for (const Value& v : values)
            accepted = accepted && WriteIni(v.section, v.key, v.box.Text(), file);
        std::string problem;
        if (!accepted) {
            // The buffered writes are thrown away. The message comes from the first value
            // refusalOf can explain, and without one the generic write failure is shown.
            burst.discard();
            for (const Value& v : values)
                if (auto refusal = layout::refusalOf(v.what, v.box.Text())) {
                    problem = *refusal;
                    break;
                }
        }
        if (!problem.empty()) {
            problem = std::string(kMsgEditNotStored) + " : " + problem + ".";
        } else if (!accepted || !burst.commit()) {
            problem = std::string(kMsgEditNotStored) + ".\n" + layout::writeFailedMessage(file);
        }
        if (!problem.empty()) {
            services_.dialogs.MsgBox(problem + "\nLe panneau reste ouvert avec vos valeurs.",
                                     ui::MsgIcon::Critical, kMsgTitle);
            // Returning here leaves the window expanded and the list disabled, with the typed
            // values still in place.
            return;
        }
    }
    // Stored: the list is enabled again, the window collapses and the panel hides before the list
    // is reread.
    List1.setEnabled(true);
    setHeight(kHeightCollapsed);
    showPanel(false);
    List1.SetFocus();
    try {
        fillList();
    } catch (const std::exception&) {
        services_.dialogs.MsgBox(std::string(kMsgListNotRead) + " « " + file + " ».",
                                 ui::MsgIcon::Critical, kMsgTitle);
    }
}

// Forwards the process name to emulator::killProcess through the services' killer.
void Form1::KillProcess(const std::string& name) {
    emulator::killProcess(services_.killer, name);
}

void Form1::run() {
    using Outcome = emulator::LaunchResult::Outcome;
    // The check box is read once, so every selected game is launched the same way.
    const bool ownSettings = Check1.Value();
    std::unique_ptr<emulator::Launcher> chosen;
    // Every selected row is launched in list order. The launcher is created at the first selected
    // row and reused, so with no selection nothing happens.
    for (int i = 0; i < List1.ListCount(); ++i) {
        if (!List1.Selected(i)) continue;
        if (!chosen) chosen = emulator::launcherFor(services_, ui::runWhileBusy);
        const int n = i + 1;
        const emulator::LaunchResult result =
            ownSettings ? chosen->launchWithOwnSettings(n) : chosen->launch(n);
        // A missing own-settings profile stops the remaining launches and shows the application
        // title rather than kMsgTitle.
        if (result.outcome == Outcome::NoOwnSettings) {
            services_.dialogs.MsgBox(kMsgNoOwnSettings, ui::MsgIcon::Critical,
                                     ui::kApplicationTitle);
            return;
        }
        if (!result.message.empty())
            services_.dialogs.MsgBox(result.message, ui::MsgIcon::Critical, kMsgTitle);
        // NotApplied stops the remaining games. Any other outcome, even one that showed a message,
        // goes on to the next selected row.
        if (result.outcome == Outcome::NotApplied) return;
    }
}

}  // namespace tovrin
