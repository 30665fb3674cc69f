/*
 * Turns left-button presses and releases into Click and DblClick, clearing both flags on each
 * release.
 */
#include "ui/click_order.h"

namespace tovrin::ui {

void ClickOrder::press() {
    pressed_ = true;
    doubleClicking_ = false;
}

void ClickOrder::doubleClick() {
    doubleClicking_ = true;
    pressed_ = false;
}

ClickOrder::Release ClickOrder::release(bool inside) {
    // After doubleClick, a release inside gives no click but endsDoubleClick.
    const Release r{pressed_ && inside && !doubleClicking_, doubleClicking_};
    pressed_ = false;
    doubleClicking_ = false;
    return r;
}

}  // namespace tovrin::ui
