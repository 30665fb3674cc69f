#pragma once

namespace tovrin::ui {

// The order in which a control raises Click and DblClick, the same for every control
// and every toolkit. The forms are written for it: a press and a release of the left
// button over the control make one Click; the second click of a double click makes
// DblClick and never a second Click; a press released outside the control is no click.
// The implementation feeds it the left button's presses and releases.
class ClickOrder {
public:
    void press();
    // The second press of a double click: raise DblClick.
    void doubleClick();

    struct Release {
        // Raise Click.
        bool click = false;
        // The release that ends a double click: a control that clicks by itself on
        // every release (a button) must not click on this one.
        bool endsDoubleClick = false;
    };
    Release release(bool inside);

private:
    bool pressed_ = false;
    bool doubleClicking_ = false;
};

}  // namespace tovrin::ui
