#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_layout.h"
#include "catalogue/module1.h"
#include "ui/command_button.h"
#include "ui/common_dialog.h"
#include "ui/file_search.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/picture.h"
#include "ui/services.h"
#include "ui/text_box.h"
#include "ui/timer.h"

namespace tovrin {

// Last step of the setup: finds the CD images of the chosen folder, records each as a
// game at once, then (below the detection part) names them one by one.
class Form3 final : public ui::Form {
public:
    explicit Form3(ui::Services& services);
    ~Form3() override;

    // Naming the last game stores its number plus one, which must still be a count.
    static constexpr std::int32_t kMaxGames = layout::kLargestCount - 1;

    ui::FileSearch& recherche1() { return *recherche1_; }
    // Stores the detection's writes while the search runs.
    ui::Timer& flushTimer() { return flushTimer_; }

    // The controls, named by kind and number as the design names them (ui/form.h says why).
    // Detection part.
    ui::Label Label1;            // title, "Detection des images"
    ui::Label Label8;            // "Aucune images Trouvées!" until the first match
    ui::Label Label2;            // the counter of images found
    ui::ListBox List1;           // the images found, one row per game
    ui::CommandButton Command1;  // "Continuer": to the naming
    ui::Timer Timer1;            // blinks "J'ai Terminé"
    // Naming part.
    ui::Label Label3;                // title of the naming part
    ui::Label Label4;                // what to do
    ui::Label Label5;                // caption of Text1
    ui::TextBox Text1;               // the CD image being named (read-only)
    ui::Label Label6;                // caption of Text2
    ui::TextBox Text2;               // the game's name
    ui::Label Label7;                // caption of Text3
    ui::TextBox Text3;               // the screenshot chosen (read-only)
    ui::CommandButton Command5;      // "Select" of the screenshot
    ui::Picture Image2;              // the screenshot's preview
    ui::CommandButton Command2;      // "Suivant": stores the game, on to the next
    ui::CommandButton Command4;      // "J'ai Terminé"
    ui::CommonDialog CommonDialog1;  // file-open dialog of the screenshot

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    void layoutControls();
    void connectControls();

    void recherche1_FileFound(std::int32_t n);
    void recherche1_SearchDone(std::int32_t status);
    void Timer1_Timer();
    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    void Command5_Click();

    // Ends the search with no event after it, and stores what it found.
    bool stopSearch();
    // Stores the detection's pending writes; tells the user once when that fails.
    bool flush();
    void reportWriteFailure();
    void showFinished();
    // Tells the user the catalogue could not be stored, naming the file.
    void tellWriteFailed();
    // Tells the user, once, of the images the catalogue could not hold.
    void tellSkipped();

    ui::Services& services_;
    std::unique_ptr<ui::FileSearch> recherche1_;
    // The detection's writes, stored together at least once a second.
    std::optional<IniWriteBurst> burst_;
    ui::Timer flushTimer_;
    bool writeFailureReported_ = false;
    // Found images whose path the catalogue cannot hold: they get no game number.
    std::vector<std::string> skipped_;
    bool skippedReported_ = false;
};

}  // namespace tovrin
