#include "ui/list_box.h"

#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QEvent>
#include <QListView>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/qt/convert.h"
#include "ui/qt/native.h"
#include "ui/twips.h"

namespace tovrin::ui {

namespace {

// The rows' texts, one after the other in one buffer: a list of 30,000 games costs
// a few bytes a row beyond its text. Rows added one by one reach the view as one
// insertion, before the view is next shown or painted or anything asks about its
// rows, since telling it of each row alone costs more than adding it. Rows given as a
// count and a source are fetched only when shown or asked for, and copied into the
// buffer only when a row is added after them.
class RowsModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : committed_;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= committed_ || role != Qt::DisplayRole) return {};
        return toQ(text(index.row()));
    }

    int count() const { return source_ ? sourceCount_ : static_cast<int>(ends_.size()); }

    std::string text(int row) const {
        if (row < 0 || row >= count()) return {};
        if (source_) return source_(row);
        const std::size_t start = row == 0 ? 0 : ends_[std::size_t(row) - 1];
        return text_.substr(start, ends_[std::size_t(row)] - start);
    }

    void append(const std::string& text) {
        takeInSourceRows();
        text_ += text;
        ends_.push_back(text_.size());
        if (!flushQueued_) {
            flushQueued_ = true;
            QMetaObject::invokeMethod(this, &RowsModel::flush, Qt::QueuedConnection);
        }
    }

    void flush() {
        flushQueued_ = false;
        if (committed_ == count()) return;
        beginInsertRows({}, committed_, count() - 1);
        committed_ = count();
        endInsertRows();
    }

    void clear() {
        beginResetModel();
        forget();
        committed_ = 0;
        endResetModel();
    }

    void setSource(int count, std::function<std::string(int)> source) {
        beginResetModel();
        forget();
        if (count > 0) {
            sourceCount_ = count;
            source_ = std::move(source);
        }
        committed_ = this->count();
        endResetModel();
    }

    // The view already counts these rows: they only change where their texts live.
    void takeInSourceRows() {
        if (!source_) return;
        const auto source = std::exchange(source_, nullptr);
        ends_.reserve(std::size_t(sourceCount_));
        for (int row = 0; row < sourceCount_; ++row) {
            text_ += source(row);
            ends_.push_back(text_.size());
        }
        sourceCount_ = 0;
    }

private:
    void forget() {
        text_.clear();
        text_.shrink_to_fit();
        ends_.clear();
        ends_.shrink_to_fit();
        source_ = nullptr;
        sourceCount_ = 0;
    }

    std::string text_;
    std::vector<std::size_t> ends_;
    std::function<std::string(int)> source_;
    int sourceCount_ = 0;
    int committed_ = 0;
    bool flushQueued_ = false;
};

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
// Every row is as tall as the others, so the view asks the size of one row only: the
// last one, which for rows read from a source means reading the last game's name before
// the first is shown. The first row tells the same height.
class FirstRowSizeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index.siblingAtRow(0));
    }
};

class SingleListView final : public QListView {
public:
    SingleListView() : rows_(new RowsModel(this)) {
        setModel(rows_);
        setItemDelegate(new FirstRowSizeDelegate(this));
    }

    RowsModel& rows() const { return *rows_; }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        const auto command = QListView::selectionCommand(index, event);
        if (!index.isValid() || (command & QItemSelectionModel::Deselect))
            return QItemSelectionModel::NoUpdate;
        return command;
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Paint) rows_->flush();
        return QListView::event(event);
    }

    bool viewportEvent(QEvent* event) override {
        if (event->type() == QEvent::Paint) rows_->flush();
        return QListView::viewportEvent(event);
    }

private:
    RowsModel* rows_;
};

SingleListView* list(QWidget* w) {
    return static_cast<SingleListView*>(w);
}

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
            auto* l = list(box_.widget());
            l->rows().flush();
            const QRect row = l->visualRect(l->currentIndex());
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

ListBox::ListBox(Form& owner) : Control(owner, Impl{new SingleListView}) {
    auto* l = list(widget());
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setUniformItemSizes(true);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->viewport()->installEventFilter(new MouseFilter(l, *this));
    l->installEventFilter(new ContextMenuFilter(l, *this));
    l->viewport()->installEventFilter(new ContextMenuFilter(l, *this));
    // After the selection has moved, not when the current row does: a click moves the
    // current row first and selects it afterwards.
    QObject::connect(l->selectionModel(), &QItemSelectionModel::selectionChanged, l, [this] {
        selectedRow_ = ListIndex();
        if (!filling_ && onClick && selectedRow_ >= 0) onClick();
    });
    QObject::connect(l->selectionModel(), &QItemSelectionModel::currentChanged, l,
                     [this] { selectedRow_ = ListIndex(); });
    QObject::connect(l->model(), &QAbstractItemModel::modelReset, l,
                     [this] { selectedRow_ = ListIndex(); });
}

void ListBox::AddItem(const std::string& text) {
    list(widget())->rows().append(text);
}

void ListBox::setRows(int count, std::function<std::string(int row)> rowText) {
    // Filling the list is no selection by the user: no Click.
    filling_ = true;
    list(widget())->rows().setSource(count, std::move(rowText));
    filling_ = false;
}

void ListBox::keepRows() {
    list(widget())->rows().takeInSourceRows();
}

void ListBox::Clear() {
    // Emptying the list is no selection by the user: no Click.
    filling_ = true;
    list(widget())->rows().clear();
    filling_ = false;
}

int ListBox::ListCount() const {
    return list(widget())->rows().count();
}

std::string ListBox::List(int row) const {
    return list(widget())->rows().text(row);
}

int ListBox::ListIndex() const {
    const auto* l = list(widget());
    const QModelIndex current = l->currentIndex();
    return current.isValid() && l->selectionModel()->isSelected(current) ? current.row() : -1;
}

void ListBox::setListIndex(int row) {
    auto* l = list(widget());
    // Setting the row already selected changes nothing; a list filled with a
    // ListIndex of 0 after each row costs no more than one filled without.
    if (row >= 0 && row == selectedRow_) return;
    l->rows().flush();
    if (row < 0 || row >= ListCount()) {
        l->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::ClearAndSelect);
        return;
    }
    l->selectionModel()->setCurrentIndex(l->model()->index(row, 0),
                                         QItemSelectionModel::ClearAndSelect);
    selectedRow_ = ListIndex();
}

void ListBox::clickAt(int x, int y) {
    auto* l = list(widget());
    l->rows().flush();
    const QModelIndex index = l->indexAt(QPoint(twipsToPixels(x), twipsToPixels(y)));
    if (index.isValid()) setListIndex(index.row());
}

void ListBox::showAllRows() {
    list(widget())->rows().flush();
}

}  // namespace tovrin::ui
