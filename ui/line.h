#pragma once

#include "ui/control.h"

namespace tovrin::ui {

// A horizontal or vertical line between two points, in twips.
class Line : public Control {
public:
    Line(Form& owner, int x1, int y1, int x2, int y2, Color color);
};

}  // namespace tovrin::ui
