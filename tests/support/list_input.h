#pragma once

// Where to click a list box row with real mouse events.

#include <QListView>

#include "ui/list_box.h"
#include "ui/qt/native.h"

namespace tovrin::testing {

inline QWidget* viewport(const ui::ListBox& box) {
    return static_cast<QListView*>(box.widget())->viewport();
}

inline QPoint rowCentre(ui::ListBox& box, int row) {
    box.showAllRows();
    auto* list = static_cast<QListView*>(box.widget());
    return list->visualRect(list->model()->index(row, 0)).center();
}

}  // namespace tovrin::testing
