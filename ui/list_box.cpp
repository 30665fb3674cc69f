#include "ui/list_box.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>

#include "ui/qt_util.h"
#include "ui/twips.h"

namespace tovrin::ui {

namespace {

QListWidget* list(QWidget* w) {
    return static_cast<QListWidget*>(w);
}

MouseButton toButton(Qt::MouseButton b) {
    switch (b) {
        case Qt::RightButton:
            return MouseButton::Right;
        case Qt::MiddleButton:
            return MouseButton::Middle;
        default:
            return MouseButton::Left;
    }
}

int shiftState(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// A single-selection list keeps its row through every click: Ctrl on the selected row,
// or a click below the last one, would otherwise leave nothing selected, and "Jouer"
// nothing to start.
class SingleListWidget final : public QListWidget {
protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        const auto command = QListWidget::selectionCommand(index, event);
        if (!index.isValid() || (command & QItemSelectionModel::Deselect))
            return QItemSelectionModel::NoUpdate;
        return command;
    }
};

// Raises MouseDown before the list reacts and DblClick wherever the list is double-clicked.
// Only the left button selects: the right one is the handler's to decide, the middle one
// does nothing to the list.
class MouseFilter : public QObject {
public:
    MouseFilter(QObject* parent, ListBox& box) : QObject(parent), box_(box) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease)
            return false;
        auto* e = static_cast<QMouseEvent*>(event);
        const bool left = e->button() == Qt::LeftButton;
        const QPoint p = e->position().toPoint();
        if (type == QEvent::MouseButtonDblClick && left) {
            // The double click is about the row under the pointer, whatever the first
            // click of it did.
            box_.clickAt(pixelsToTwips(p.x()), pixelsToTwips(p.y()));
            if (box_.onDblClick) box_.onDblClick();
            return false;
        }
        // The second press of a double click with another button is still a press.
        if (type != QEvent::MouseButtonRelease && box_.onMouseDown)
            box_.onMouseDown(toButton(e->button()), shiftState(e->modifiers()),
                             pixelsToTwips(p.x()), pixelsToTwips(p.y()));
        return !left;
    }

private:
    ListBox& box_;
};

// The keyboard's menu key (or Shift+F10) asks for the same menu as a right click on the
// selected row; a right click itself is MouseDown's.
class ContextMenuFilter : public QObject {
public:
    ContextMenuFilter(QObject* parent, ListBox& box) : QObject(parent), box_(box) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ContextMenu) return false;
        auto* e = static_cast<QContextMenuEvent*>(event);
        if (e->reason() == QContextMenuEvent::Keyboard && box_.onMouseDown) {
            auto* l = static_cast<QListWidget*>(box_.widget());
            const QRect row = l->visualItemRect(l->currentItem());
            if (!row.isEmpty()) {
                const QPoint p = row.center();
                box_.onMouseDown(MouseButton::Right, 0, pixelsToTwips(p.x()), pixelsToTwips(p.y()));
            }
        }
        return true;
    }

private:
    ListBox& box_;
};

}  // namespace

ListBox::ListBox(Form& owner) : Control(owner, new SingleListWidget) {
    auto* l = list(widget());
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setSortingEnabled(false);
    l->setUniformItemSizes(true);
    l->viewport()->installEventFilter(new MouseFilter(l, *this));
    l->installEventFilter(new ContextMenuFilter(l, *this));
    l->viewport()->installEventFilter(new ContextMenuFilter(l, *this));
    // After the selection has moved, not when the current row does: a click moves the
    // current row first and selects it afterwards.
    QObject::connect(l, &QListWidget::itemSelectionChanged, l, [this] {
        if (!filling_ && onClick && ListIndex() >= 0) onClick();
    });
}

void ListBox::AddItem(const std::string& text) {
    list(widget())->addItem(toQ(text));
}

void ListBox::Clear() {
    // Emptying the list is no selection by the user: no Click.
    filling_ = true;
    list(widget())->clear();
    filling_ = false;
}

int ListBox::ListCount() const {
    return list(widget())->count();
}

std::string ListBox::List(int row) const {
    const auto* item = list(widget())->item(row);
    return item ? fromQ(item->text()) : std::string();
}

int ListBox::ListIndex() const {
    auto* l = list(widget());
    const int row = l->currentRow();
    return row >= 0 && l->item(row)->isSelected() ? row : -1;
}

void ListBox::setListIndex(int row) {
    auto* l = list(widget());
    if (row < 0 || row >= l->count()) {
        l->setCurrentRow(-1);
        return;
    }
    l->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

bool ListBox::Selected(int row) const {
    return row >= 0 && row == ListIndex();
}

std::string ListBox::Text() const {
    return List(ListIndex());
}

void ListBox::clickAt(int x, int y) {
    auto* l = list(widget());
    const QModelIndex index = l->indexAt(QPoint(twipsToPixels(x), twipsToPixels(y)));
    if (index.isValid()) setListIndex(index.row());
}

}  // namespace tovrin::ui
