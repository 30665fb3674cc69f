/*
 * Draws a straight line as a static control filled with its back colour, its box spanning both end
 * points.
 */
#include "ui/line.h"

#include <algorithm>
#include <cstdlib>

#include "ui/win32/native.h"

namespace tovrin::ui {

Line::Line(Form& owner, int x1, int y1, int x2, int y2, Color color)
    : Control(owner, Native::make(owner, L"STATIC", L"static", 0)) {
    Native::ControlImpl& impl = Native::impl(*this);
    impl.paint = [this](HDC dc, const RECT& box) {
        const Native::ControlImpl& i = Native::impl(*this);
        FillRect(dc, &box, win32::brush(i.backColor.value_or(kBlack)));
    };
    setBackColor(color);
    // One pixel (15 twips) thick along the shorter side.
    const int width = std::max(std::abs(x2 - x1), 15);
    // From (100, 200) to (1100, 200) this gives a width of 1000 and a height of 15. A slanted line
    // becomes a filled rectangle.
    const int height = std::max(std::abs(y2 - y1), 15);
    Move(std::min(x1, x2), std::min(y1, y2), width, height);
}

}  // namespace tovrin::ui
