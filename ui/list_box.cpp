#include "ui/list_box.h"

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

// Raises MouseDown before the list reacts and DblClick wherever the list is double-clicked, and
// keeps the right button from selecting on its own: the handler decides what a right click selects.
class MouseFilter : public QObject {
public:
    MouseFilter(QObject* parent, ListBox& box) : QObject(parent), box_(box) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) return false;
            // The double click is about the row under the pointer, whatever the first
            // click of it did.
            const QPoint p = e->position().toPoint();
            box_.clickAt(pixelsToTwips(p.x()), pixelsToTwips(p.y()));
            if (box_.onDblClick) box_.onDblClick();
            return false;
        }
        if (event->type() != QEvent::MouseButtonPress) return false;
        auto* e = static_cast<QMouseEvent*>(event);
        if (box_.onMouseDown) {
            const QPoint p = e->position().toPoint();
            box_.onMouseDown(toButton(e->button()), shiftState(e->modifiers()),
                             pixelsToTwips(p.x()), pixelsToTwips(p.y()));
        }
        return e->button() == Qt::RightButton;
    }

private:
    ListBox& box_;
};

}  // namespace

ListBox::ListBox(Form& owner) : Control(owner, new QListWidget) {
    auto* l = list(widget());
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setSortingEnabled(false);
    l->setUniformItemSizes(true);
    l->setContextMenuPolicy(Qt::NoContextMenu);
    l->viewport()->installEventFilter(new MouseFilter(l, *this));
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
