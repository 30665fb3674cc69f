/*
 * Puts a QCheckBox on the owner form and forwards its clicked signal to onClick. A ClickFilter
 * parented to the box swallows the double-click event, so the second click of a double click does
 * not toggle the box again.
 */
#include "ui/check_box.h"

#include <QCheckBox>

#include "ui/qt/click_filter.h"
#include "ui/qt/convert.h"
#include "ui/qt/native.h"

namespace tovrin::ui {

namespace {
QCheckBox* box(QWidget* w) {
    return static_cast<QCheckBox*>(w);
}
}  // namespace

CheckBox::CheckBox(Form& owner, const std::string& caption) : Control(owner, Impl{new QCheckBox}) {
    box(widget())->setText(toQ(caption));
    // Narrow boxes were designed around a tighter gap between tick and caption.
    box(widget())->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"));
    new ClickFilter(box(widget()));
    // Qt emits clicked for the user's clicks and not for setChecked, so setValue raises no
    // onClick.
    QObject::connect(box(widget()), &QCheckBox::clicked, widget(), [this] {
        if (onClick) onClick();
    });
}

std::string CheckBox::Caption() const {
    return fromQ(box(widget())->text());
}
bool CheckBox::Value() const {
    return box(widget())->isChecked();
}
void CheckBox::setValue(bool ticked) {
    box(widget())->setChecked(ticked);
}

}  // namespace tovrin::ui
