/*
 * Wraps a non-editable QComboBox whose list calls map directly onto Qt's current index, count and
 * text.
 */
#include "ui/combo_box.h"

#include <QComboBox>

#include "ui/qt/convert.h"
#include "ui/qt/native.h"

namespace tovrin::ui {

namespace {
QComboBox* combo(QWidget* w) {
    return static_cast<QComboBox*>(w);
}
}  // namespace

ComboBox::ComboBox(Form& owner) : Control(owner, Impl{new QComboBox}) {
    auto* c = combo(widget());
    c->setEditable(false);
    // activated fires only when the user makes a choice, so setListIndex raises no onClick.
    QObject::connect(c, &QComboBox::activated, c, [this] {
        if (onClick) onClick();
    });
}

void ComboBox::AddItem(const std::string& text) {
    auto* c = combo(widget());
    // Qt selects the first item added to an empty box; restoring the earlier index of -1 undoes
    // that, while a box that already has a selection keeps it.
    const int before = c->currentIndex();
    c->addItem(toQ(text));
    // A drop-down starts with nothing chosen, as designed, not with its first entry.
    if (before < 0) c->setCurrentIndex(-1);
}

void ComboBox::Clear() {
    combo(widget())->clear();
}
int ComboBox::ListCount() const {
    return combo(widget())->count();
}
int ComboBox::ListIndex() const {
    return combo(widget())->currentIndex();
}
void ComboBox::setListIndex(int row) {
    combo(widget())->setCurrentIndex(row);
}
std::string ComboBox::Text() const {
    return fromQ(combo(widget())->currentText());
}

}  // namespace tovrin::ui
