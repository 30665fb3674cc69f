#pragma once

#include <string>

#include "ui/control.h"

namespace tovrin::ui {

class Label : public Control {
public:
    explicit Label(Form& owner, const std::string& caption = {});
    std::string Caption() const;
    void setCaption(const std::string& caption);
    // A transparent label shows the picture under it; an opaque one fills its box with
    // its back colour.
    void setTransparent(bool transparent);

private:
    // Draws a caption too long for its box a little smaller; the implementation's own.
    class CaptionFit;
    CaptionFit* fit_;
};

}  // namespace tovrin::ui
