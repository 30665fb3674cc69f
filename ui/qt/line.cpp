/*
 * Draws a line as a borderless frame that takes no tab stop, filled with its colour and covering
 * the box between its two ends.
 */
#include "ui/line.h"

#include <QFrame>
#include <algorithm>

#include "ui/qt/native.h"

namespace tovrin::ui {

Line::Line(Form& owner, int x1, int y1, int x2, int y2, Color color)
    : Control(owner, Impl{new QFrame}) {
    auto* frame = static_cast<QFrame*>(widget());
    frame->setFrameShape(QFrame::NoFrame);
    setTabStop(false);
    setBackColor(color);
    // One pixel (15 twips) thick along the shorter side.
    const int width = std::max(std::abs(x2 - x1), 15);
    const int height = std::max(std::abs(y2 - y1), 15);
    // Either order of ends gives one box: (300,90)-(100,100) becomes 200 by 15 twips at (100,90).
    Move(std::min(x1, x2), std::min(y1, y2), width, height);
}

}  // namespace tovrin::ui
