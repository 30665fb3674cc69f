#pragma once

#include <functional>
#include <string>

#include "ui/control.h"

namespace tovrin::ui {

enum class MouseButton { Left = 1, Right = 2, Middle = 4 };

// A single-selection, unsorted list: row i stays row i, which the catalogue's game
// numbers rely on.
class ListBox : public Control {
public:
    explicit ListBox(Form& owner);
    void AddItem(const std::string& text);
    // Fills the list anew with `count` rows whose texts rowText(row) gives when they are
    // shown or asked for, so that a list of 30,000 games shows at once. No Click.
    void setRows(int count, std::function<std::string(int row)> rowText);
    // Takes in the rows setRows gave as they read now, so that what they were read from
    // may change without the list showing it.
    void keepRows();
    void Clear();
    int ListCount() const;
    std::string List(int row) const;
    // -1 when no row is selected.
    int ListIndex() const;
    void setListIndex(int row);
    bool Selected(int row) const;
    // The text of the selected row, empty without one.
    std::string Text() const;
    // Selects the row at a point of the list (in twips), as a left click there would.
    void clickAt(int x, int y);
    // Rows added reach the view at the next turn of the event loop; this hands
    // them over at once, for code that looks at the view itself.
    void showAllRows();

    // Raised whenever the selected row changes, by the user or by the program.
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    // Button, shift state and position in twips; raised before the list reacts.
    std::function<void(MouseButton, int shift, int x, int y)> onMouseDown;

private:
    bool filling_ = false;
    // ListIndex as the view last told it.
    int selectedRow_ = -1;
};

}  // namespace tovrin::ui
