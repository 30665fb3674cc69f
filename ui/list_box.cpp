#include "ui/list_box.h"

// What a list answers from its selection alone, whatever toolkit draws it.

namespace tovrin::ui {

bool ListBox::Selected(int row) const {
    return row >= 0 && row == ListIndex();
}

std::string ListBox::Text() const {
    return List(ListIndex());
}

}  // namespace tovrin::ui
