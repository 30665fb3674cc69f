#include "ui/form.h"

#include "ui/control.h"

// What a form does of its own, whatever toolkit draws it; the toolkit's folder does the rest.

namespace tovrin::ui {

void Form::Show() {
    if (loading_) {
        hiddenWhileLoading_ = false;
        return;
    }
    forms_.Show(id_);
}

void Form::Hide() {
    if (loading_) hiddenWhileLoading_ = true;
    hideWindow();
}

void Form::Unload() {
    forms_.Unload(id_);
}

std::string Form::Caption() const {
    return caption_;
}

void Form::setCaption(const std::string& caption) {
    caption_ = caption;
    showCaption();
}

void Form::setHeight(int outerTwips) {
    outerHeight_ = outerTwips;
    fittedFrameTwips_ = frameTwips();
    const int clientTwips = outerTwips - fittedFrameTwips_;
    setClientHeight(clientTwips);
    // Whatever starts below the new bottom edge is out of view, and out of reach.
    for (Control* c : controls_) c->setCutOff(c->Top() >= clientTwips);
}

void Form::refitToFrame() {
    if (outerHeight_ > 0 && frameTwips() != fittedFrameTwips_) setHeight(outerHeight_);
}

void Form::closeBoxPressed() {
    Form_QueryUnload(UnloadMode::CloseBox);
    forms_.Unload(id_, UnloadMode::CloseBox);
}

}  // namespace tovrin::ui
