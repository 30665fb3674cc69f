#include "ui/control.h"

// What a control keeps of its own, whatever toolkit draws it.

namespace tovrin::ui {

int Control::Left() const {
    return left_;
}

int Control::Top() const {
    return top_;
}

int Control::Width() const {
    return width_;
}

int Control::Height() const {
    return height_;
}

bool Control::Visible() const {
    return visible_;
}

void Control::setVisible(bool visible) {
    visible_ = visible;
    applyVisibility();
}

void Control::setCutOff(bool cutOff) {
    cutOff_ = cutOff;
    applyVisibility();
}

}  // namespace tovrin::ui
