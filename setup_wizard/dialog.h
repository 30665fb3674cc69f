#pragma once

#include "ui/form.h"
#include "ui/services.h"
#include "ui/text_box.h"

namespace tovrin {

// Tells the user how to write a minimal catalogue by hand when it cannot be read.
class Dialog final : public ui::Form {
public:
    explicit Dialog(ui::Services& services);

    // Lines end in CR LF, the last one too, as the text was written.
    static const char* const kHelpText;

    // The controls, named by kind and number as the design names them (ui/form.h says why).
    ui::TextBox Text1;  // the help text, over the whole window (read-only)

protected:
    void Form_Unload() override;
};

}  // namespace tovrin
