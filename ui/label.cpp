/*
 * Wraps a QLabel that shows its caption as plain, word-wrapped text at the top left, which the
 * user cannot select. label() casts back the widget that the constructor handed to Control.
 */
#include "ui/label.h"

#include <QLabel>

#include "ui/qt_util.h"

namespace tovrin::ui {

namespace {
QLabel* label(QWidget* w) {
    return static_cast<QLabel*>(w);
}
}  // namespace

Label::Label(Form& owner, const std::string& caption) : Control(owner, new QLabel) {
    auto* l = label(widget());
    l->setText(toQ(caption));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
}

std::string Label::Caption() const {
    return fromQ(label(widget())->text());
}
void Label::setCaption(const std::string& caption) {
    label(widget())->setText(toQ(caption));
}
// An opaque label relies on autoFillBackground to paint its palette's window colour.
void Label::setTransparent(bool transparent) {
    widget()->setAutoFillBackground(!transparent);
}

}  // namespace tovrin::ui
