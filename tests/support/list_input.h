#pragma once

// Where to click a list box row with real mouse events.

#include <QListWidget>

#include "ui/list_box.h"

namespace tovrin::testing {

inline QWidget* viewport(const ui::ListBox& box) {
    return static_cast<QListWidget*>(box.widget())->viewport();
}

inline QPoint rowCentre(const ui::ListBox& box, int row) {
    auto* list = static_cast<QListWidget*>(box.widget());
    return list->visualItemRect(list->item(row)).center();
}

}  // namespace tovrin::testing
