#pragma once

#include <cstdint>
#include <string>

#include "ui/command_button.h"
#include "ui/common_dialog.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/picture.h"
#include "ui/services.h"
#include "ui/text_box.h"
#include "ui/timer.h"

namespace tovrin {

// First window of the setup: the emulator's executable (step 1), the folder of the CD
// images (step 2) and "Detect" (step 3), which starts a new catalogue and opens the
// detection window.
class Form2 final : public ui::Form {
public:
    explicit Form2(ui::Services& services);

    // The step whose button blinks: 1, 2 or 3.
    std::int16_t etape() const { return etape_; }

    // The controls, named by kind and number as the design names them (ui/form.h says why).
    // Declared first: the background lies under every other control.
    ui::Picture Image1;              // background picture
    ui::Label Label5;                // opaque block in the window's colour, never read out
    ui::Label Label1;                // title, "Configuration de Tovrin"
    ui::Label Label2;                // step 1: the emulator's executable
    ui::TextBox Text1;               // the emulator chosen (read-only)
    ui::CommandButton Command1;      // "Select" of step 1
    ui::Label Label3;                // step 2: the folder of the CD images
    ui::TextBox Text2;               // the folder chosen (read-only)
    ui::CommandButton Command2;      // "Select" of step 2
    ui::Label Label4;                // step 3: the detection
    ui::CommandButton Command3;      // "Detect"
    ui::Timer Timer1;                // blinks the current step's button
    ui::CommonDialog CommonDialog1;  // file-open dialog of step 1

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    void layoutControls();
    void connectControls();

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Timer1_Timer();

    void revealStep2();
    void revealStep3();
    // Stops the blinking of the step left, which keeps its caption, and blinks the next.
    void moveToStep(std::int16_t step, ui::CommandButton& left, const char* caption);
    // Stores one value; on failure the user is told and false comes back.
    bool store(const char* section, const char* key, const std::string& value);
    // Tells the user the catalogue could not be stored, naming the file.
    void tellWriteFailed();

    ui::Services& services_;
    std::int16_t etape_ = 1;
};

}  // namespace tovrin
