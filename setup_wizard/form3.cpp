/*
 * Finds the CD images in the folder stored in the catalogue and records each one as a numbered
 * game, then lets the user name them one by one. Matches from recherche1_ are written into burst_.
 * burst_ is committed by flushTimer_ once a second, by stopSearch and when the search ends. Paths
 * the catalogue refuses go to skipped_ and are reported once. Continuer stops the search, because
 * each match resets the naming counter, and opens the naming part. Suivant stores a name and a
 * screenshot for the game numbered by the sys key until the count is reached. The finishing button
 * then stores config=1 and unloads both windows.
 */
#include "setup_wizard/form3.h"

#include <algorithm>

#include "catalogue/catalogue_layout.h"
#include "ui/main_thread.h"

namespace tovrin {

namespace {

using ui::Color;
using ui::SystemColor;

// The design's own texts, letter for letter, faults included (spelling, missing accents,
// doubled and trailing blanks): users and their screen readers know the program by them,
// and the tests hold them. These look like typos and are the design's: "Aucune images
// Trouvées!", "l'image trouvé", "Entrer un non :", "Screenshoot:", "Recherche terminé",
// "Selectionné un screenshoot pour ce jeux", "Entré un nom pour ce jeu!". Do not correct them.
constexpr const char* kLabel1 = "Detection des images";
constexpr const char* kLabel8 = "Aucune images Trouvées!";
constexpr const char* kFoundPrefix = "Images trouvées: ";
constexpr const char* kCommand1 = "Continuer";
constexpr const char* kLabel3 = "Reglages jeux (Etape 4/4)";
constexpr const char* kLabel4 = "Entrer un nom pour le jeu en fonction de l'image trouvé";
constexpr const char* kLabel5 = "Nom de l'image:";
constexpr const char* kLabel6 = "Entrer un non :";
constexpr const char* kLabel7 = "Screenshoot:";
constexpr const char* kCommand5 = "Select";
constexpr const char* kCommand2 = "Suivant";
constexpr const char* kCommand4 = "J'ai Terminé";
constexpr const char* kBlank = " ";
constexpr const char* kFilterPictures = "images(*.jpg,*.bmp)|*.jpg;*.bmp";

constexpr const char* kMsgTitle = "Tovrin";
constexpr const char* kMsgMissingFolder = "Le repertoire n'existe pas !";
constexpr const char* kMsgSearchDone = "Recherche terminé";
constexpr const char* kMsgNoScreenshot = "Selectionné un screenshoot pour ce jeux";
constexpr const char* kMsgNoName = "Entré un nom pour ce jeu!";
constexpr const char* kMsgRestart = "Fermer puis relancer l'application,bon jeu ;) ";
// Builds the too-many-images message, with kMaxGames written in twice: as the limit, and as the
// number of images kept.
std::string tooManyMessage() {
    const std::string most = std::to_string(Form3::kMaxGames);
    return "Le dossier contient plus de " + most +
           " images CD : le catalogue ne peut pas compter plus de jeux. La recherche s'arrête "
           "ici ; les " + most + " premières images trouvées sont enregistrées.";
}

constexpr const char* kNameList = "Images trouvées";
constexpr const char* kNamePreview = "Aperçu du screenshoot";

constexpr int kBlinkMs = 500;
// Commits the pending detection writes once a second while the search runs.
constexpr int kFlushMs = 1000;
// The collapsed height equals the top of Label3, the naming part's title, so Form_Load shows only
// the detection part. Command1_Click opens the window to kFullHeight.
constexpr int kCollapsedHeight = 4440;
constexpr int kFullHeight = 9075;
constexpr const char* kUnset = "---";

}  // namespace

// When services carries a makeFileSearch factory, the factory supplies the search; otherwise a
// ThreadedFileSearch is built with ui::postToUiThread. Timer1 starts disabled until showFinished.
Form3::Form3(ui::Services& services)
    : Form(services.forms, ui::FormId::Form3),
      Label1(*this, kLabel1),
      Label8(*this, kLabel8),
      Label2(*this),
      List1(*this),
      Command1(*this, kCommand1),
      Timer1(*this, kBlinkMs, false),
      Label3(*this, kLabel3),
      Label4(*this, kLabel4),
      Label5(*this, kLabel5),
      Text1(*this),
      Label6(*this, kLabel6),
      Text2(*this),
      Label7(*this, kLabel7),
      Text3(*this),
      Command5(*this, kCommand5),
      Image2(*this),
      Command2(*this, kCommand2),
      Command4(*this, kCommand4),
      CommonDialog1(services.dialogs, kFilterPictures),
      services_(services),
      recherche1_(services.makeFileSearch
                      ? services.makeFileSearch()
                      : std::make_unique<ui::ThreadedFileSearch>(ui::postToUiThread)),
      flushTimer_(*this, kFlushMs, false) {
    layoutControls();
    connectControls();
}

// Members are destroyed in reverse declaration order, which would remove skipped_, burst_ and
// flushTimer_ before recherche1_. The explicit reset ends the search first.
Form3::~Form3() {
    // The walking thread may still be busy; it ends before the handlers it calls go.
    recherche1_.reset();
}

void Form3::layoutControls() {
    setCaption("");
    setClientSize(8565, 8715);
    setBackColor(Color::system(SystemColor::WindowText));

    // Every label here is red, bold and on a transparent ground; only the point size differs.
    auto style = [](ui::Label& l, double points) {
        l.setForeColor(ui::kRed);
        l.setTransparent(true);
        l.setFont({"MS Sans Serif", points, true});
    };
    style(Label1, 12);
    style(Label8, 24);
    style(Label2, 9.75);
    style(Label3, 9.75);
    style(Label4, 9.75);
    style(Label5, 8.25);
    style(Label6, 8.25);
    style(Label7, 8.25);

    Label1.Move(2880, 120, 2655, 375);
    Label8.Move(1440, 600, 6615, 855);
    Label2.Move(360, 1680, 2175, 495);
    List1.Move(3360, 1440, 4695, 2595);
    List1.setAccessibleName(kNameList);
    Command1.Move(840, 2640, 1455, 375);
    Command1.setVisible(false);
    Command1.setEnabled(false);

    // The naming part starts at 4440, below the collapsed window's height.
    Label3.Move(2640, 4440, 2775, 255);
    Label4.Move(1320, 4920, 5775, 255);
    Label5.Move(0, 5640, 1815, 375);
    Text1.Move(1680, 5520, 5535, 375);
    Label6.Move(0, 6240, 1575, 375);
    Text2.Move(1680, 6120, 5535, 375);
    Label7.Move(0, 6720, 1215, 375);
    Text3.Move(1680, 6720, 5535, 375);
    Command5.Move(7320, 6720, 1095, 375);
    Image2.Move(1680, 7320, 1815, 1335);
    Image2.setVisible(false);
    Image2.setAccessibleName(kNamePreview);
    Command2.Move(4440, 7560, 1455, 375);
    Command4.Move(6720, 8160, 1455, 375);

    // Only Text2, the game's name, is typed in; Text1 and Text3 are filled in by the code.
    Text1.setLocked(true);
    Text3.setLocked(true);
    // The accessible names reuse the visible captions, typos included.
    Text1.setAccessibleName(kLabel5);
    Text2.setAccessibleName(kLabel6);
    Text3.setAccessibleName(kLabel7);
    Command4.setAccessibleName(kCommand4);

    setTabOrder({&List1, &Command1, &Text1, &Text2, &Text3, &Command5, &Command2, &Command4});
}

void Form3::connectControls() {
    recherche1_->FileFound = [this](std::int32_t n) { recherche1_FileFound(n); };
    recherche1_->SearchDone = [this](std::int32_t s) { recherche1_SearchDone(s); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
    flushTimer_.onTimer = [this] { flush(); };
    Command1.onClick = [this] { Command1_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    Command4.onClick = [this] { Command4_Click(); };
    Command5.onClick = [this] { Command5_Click(); };
}

void Form3::tellWriteFailed() {
    services_.dialogs.MsgBox(layout::writeFailedMessage(layout::catalogueOf(services_)),
                             ui::MsgIcon::Critical, kMsgTitle);
}

// The flush timer starts before the search, so the first match's writes are committed within a
// second. Form2 is hidden here, and Form_Unload shows it again.
void Form3::Form_Load() {
    forms().Hide(ui::FormId::Form2);
    setHeight(kCollapsedHeight);
    Command4.setVisible(false);
    Command4.setEnabled(false);
    recherche1_->SearchFolder =
        ReadIni(layout::kSectionIsos, layout::kKeyDir, layout::catalogueOf(services_), kUnset);
    flushTimer_.setEnabled(true);
    recherche1_->StartSearch();
}

// Unloading in the middle of a search still commits what was found; the flush result is not used
// here.
void Form3::Form_Unload() {
    stopSearch();
    forms().Show(ui::FormId::Form2);
}

// burst_ exists only from the first uncommitted match to the next commit. It is reset even when
// the commit fails, so the next match opens a new burst instead of retrying the failed one.
bool Form3::flush() {
    if (!burst_) return true;
    const bool stored = burst_->commit();
    burst_.reset();
    if (!stored) reportWriteFailure();
    return stored;
}

// The search is stopped before the flush, so no match can add to burst_ after it is committed. A
// false result means the last writes were not stored.
bool Form3::stopSearch() {
    recherche1_->StopSearch();
    flushTimer_.setEnabled(false);
    return flush();
}

void Form3::reportWriteFailure() {
    // A search that cannot store what it finds stops, and the naming cannot begin on games
    // that are not in the catalogue.
    recherche1_->StopSearch();
    flushTimer_.setEnabled(false);
    // Continuer is hidden on every failure, but the flag lets only the first failure show a
    // message.
    Command1.setEnabled(false);
    Command1.setVisible(false);
    if (writeFailureReported_) return;
    writeFailureReported_ = true;
    tellWriteFailed();
}

void Form3::tellSkipped() {
    if (skipped_.empty() || skippedReported_) return;
    skippedReported_ = true;
    std::string text;
    if (skipped_.size() == 1) {
        text = "L'image n'a pas été ajoutée au catalogue : " +
               *layout::refusalOf("son chemin", skipped_.front()) +
               ".\nRenommez-la, puis relancez la détection.";
    } else {
        text = std::to_string(skipped_.size()) +
               " images n'ont pas été ajoutées au catalogue : leur chemin contient un retour à "
               "la ligne, que le catalogue ne peut pas enregistrer.\n";
        // Example with 13 skipped paths: the first 10 are listed, each with its CR and LF turned
        // into blanks so that one path stays on one line, followed by "… et 3 autres".
        constexpr std::size_t kShown = 10;
        for (std::size_t i = 0; i < skipped_.size() && i < kShown; ++i) {
            std::string shown = skipped_[i];
            std::ranges::replace_if(
                shown, [](char c) { return c == '\r' || c == '\n'; }, ' ');
            text += "\n" + shown;
        }
        if (skipped_.size() > kShown)
            text += "\n… et " + std::to_string(skipped_.size() - kShown) + " autres";
        text += "\n\nRenommez-les, puis relancez la détection.";
    }
    services_.dialogs.MsgBox(text, ui::MsgIcon::Exclamation, kMsgTitle);
}

void Form3::recherche1_FileFound(std::int32_t found) {
    const std::string path = recherche1_->FoundFolder() + recherche1_->FoundName();
    // Only whether a refusal comes back matters here, so the subject is left empty.
    if (layout::refusalOf({}, path)) {
        // Told once the search is over: a message box now would let the next image in
        // before this event is done with.
        skipped_.push_back(path);
        return;
    }
    // The games stay numbered without gaps, as the naming reads them.
    const auto n = static_cast<std::int32_t>(found - std::ssize(skipped_));
    if (n > kMaxGames) {
        // The message shows only when stopSearch stored the earlier games, because a failed store
        // has already been reported.
        if (stopSearch())
            services_.dialogs.MsgBox(tooManyMessage(), ui::MsgIcon::Exclamation, kMsgTitle);
        return;
    }
    Label8.setVisible(false);
    Command1.setEnabled(true);
    Command1.setVisible(true);
    Label2.setCaption(kFoundPrefix + std::to_string(n));
    // The first match after a commit opens a new burst; the writes below go into it and are stored
    // by the next flush.
    if (!burst_) burst_.emplace();
    const std::string file = layout::catalogueOf(services_);
    WriteIni(layout::kSectionJeux, layout::jeuxKey(n), path, file);
    // Each match sets nbr to its own number and sys back to 1. After the search, nbr holds the
    // number of games and sys the first game to name.
    WriteIni(layout::kSectionCount, layout::kKeyNbr, std::to_string(n), file);
    WriteIni(layout::kSectionCount, layout::kKeySys, "1", file);
    // Row i of List1 holds game i+1; the naming relies on this when it selects rows.
    List1.AddItem(recherche1_->FoundName());
}

void Form3::recherche1_SearchDone(std::int32_t status) {
    flushTimer_.setEnabled(false);
    // A failed flush has already been reported, so no end-of-search message follows it. A missing
    // folder takes precedence over the skipped list.
    if (!flush()) return;
    if (status == ui::FileSearch::kFolderMissing)
        services_.dialogs.MsgBox(kMsgMissingFolder, ui::MsgIcon::Critical, kMsgTitle);
    else if (!skipped_.empty())
        tellSkipped();  // which says the search is over, and what it left out
    else
        services_.dialogs.MsgBox(kMsgSearchDone, ui::MsgIcon::None, kMsgTitle);
}

void Form3::Timer1_Timer() {
    Command4.setCaption(Command4.Caption() == kCommand4 ? kBlank : kCommand4);
}

void Form3::Command1_Click() {
    // Every match rewrites the count and sets the game being named back to 1: none may
    // arrive once the naming has begun.
    if (!stopSearch()) return;
    tellSkipped();
    setHeight(kFullHeight);
    Command1.setEnabled(false);
    Command1.setVisible(false);
    Text1.setText(
        ReadIni(layout::kSectionJeux, layout::jeuxKey(1), layout::catalogueOf(services_), kUnset));
    // Row 0 is game 1, the game that sys names after the search.
    List1.setListIndex(0);
    Text2.SetFocus();
}

void Form3::Command2_Click() {
    // The screenshot is checked before the name, so when both are empty only the screenshot
    // message shows.
    if (Text3.Text().empty()) {
        services_.dialogs.MsgBox(kMsgNoScreenshot, ui::MsgIcon::None, ui::kApplicationTitle);
        return;
    }
    if (Text2.Text().empty()) {
        services_.dialogs.MsgBox(kMsgNoName, ui::MsgIcon::None, ui::kApplicationTitle);
        return;
    }
    const std::string file = layout::catalogueOf(services_);
    // The counters live in the catalogue. One that cannot be read counts as 0, and the
    // game is stored all the same.
    int count = 0, n = 0;
    bool nextRowExists = false;
    if (const auto nbr =
            layout::toInt16(ReadIni(layout::kSectionCount, layout::kKeyNbr, file, ""))) {
        count = *nbr;
        if (const auto sys =
                layout::toInt16(ReadIni(layout::kSectionCount, layout::kKeySys, file, ""))) {
            n = *sys;
            // Row n is game n+1. Example: nbr 3 and sys 1 store game 1, select row 1 and show game
            // 2. At sys 3 there is no row 3, n becomes 4, which is count + 1, and showFinished
            // runs. With nbr unreadable, count and n stay 0: the game is stored as number 0 and
            // finishing follows at once.
            nextRowExists = n >= 0 && n < List1.ListCount();
        }
    }
    {
        // The game stays current with what the user typed when any of it cannot be stored.
        IniWriteBurst burst;
        // The && chain stops at the first WriteIni that returns false, and the burst is then
        // discarded rather than committed.
        const bool accepted =
            WriteIni(layout::kSectionNom, layout::nomKey(n), Text2.Text(), file) &&
            WriteIni(layout::kSectionImage, layout::imageKey(n), Text3.Text(), file) &&
            WriteIni(layout::kSectionCount, layout::kKeySys, std::to_string(n + 1), file);
        if (!accepted) {
            burst.discard();
            // The name is checked before the screenshot path to explain the refusal. If neither is
            // refused, the failure is reported as a write failure.
            auto refusal = layout::refusalOf("le nom", Text2.Text());
            if (!refusal)
                refusal = layout::refusalOf("le chemin de la capture d'écran", Text3.Text());
            if (refusal)
                services_.dialogs.MsgBox("Le jeu n'a pas été enregistré : " + *refusal + ".",
                                         ui::MsgIcon::Critical, kMsgTitle);
            else
                tellWriteFailed();
            return;
        }
        if (!burst.commit()) {
            tellWriteFailed();
            return;
        }
    }
    Image2.setVisible(false);
    if (nextRowExists) List1.setListIndex(n);
    ++n;
    Text1.setText(ReadIni(layout::kSectionJeux, layout::jeuxKey(n), file, kUnset));
    Text2.setText("");
    Text3.setText("");
    // nbr holds the last game's number, so n reaching count + 1 means every game has been named.
    if (n == count + 1)
        showFinished();
    else
        Text2.SetFocus();
}

void Form3::showFinished() {
    // Timer1 starts blinking the finishing button here. The naming fields and the screenshot
    // button are hidden, while the list and the naming titles stay shown.
    Timer1.setEnabled(true);
    Command2.setVisible(false);
    Command2.setEnabled(false);
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{&Text1, &Text2, &Text3, &Label5, &Label6, &Label7})
        c->setVisible(false);
    Command5.setEnabled(false);
    Command5.setVisible(false);
    Command4.setEnabled(true);
    Command4.setVisible(true);
    Command4.SetFocus();
}

void Form3::Command5_Click() {
    // A cancel keeps the screenshot chosen before, and its preview.
    if (!CommonDialog1.ShowOpen()) return;
    Text3.setText(CommonDialog1.FileName());
    // The preview shows once a screenshot has been chosen; the next stored game hides it again.
    Image2.setVisible(true);
    // A file that is no picture keeps its path and shows an empty preview.
    if (!Image2.LoadPicture(CommonDialog1.FileName())) Image2.LoadPicture("");
}

void Form3::Command4_Click() {
    // The restart advice only once "configured" is really stored.
    if (!WriteIni(layout::kSectionConfig, layout::kKeyConfig, "1",
                  layout::catalogueOf(services_))) {
        tellWriteFailed();
        return;
    }
    services_.dialogs.MsgBox(kMsgRestart, ui::MsgIcon::None, kMsgTitle);
    forms().Unload(ui::FormId::Form3);
    forms().Unload(ui::FormId::Form2);
}

}  // namespace tovrin
