/*
 * Wraps a QPushButton that forwards its clicked signal to onClick. The Default and Cancel roles
 * are given by shortcuts on the whole window that click the button.
 */
#include "ui/command_button.h"

#include <QPushButton>
#include <QShortcut>

#include "ui/qt/click_filter.h"
#include "ui/qt/convert.h"
#include "ui/qt/native.h"

namespace tovrin::ui {

namespace {
QPushButton* button(QWidget* w) {
    return static_cast<QPushButton*>(w);
}

// Each shortcut is owned by the button's window and presses the button only while it is visible
// and enabled.
void addShortcut(QPushButton* b, QList<QKeySequence> keys) {
    for (const auto& key : keys) {
        auto* shortcut = new QShortcut(key, b->window());
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, b, [b] {
            if (b->isVisible() && b->isEnabled()) b->click();
        });
    }
}
}  // namespace

CommandButton::CommandButton(Form& owner, const std::string& caption)
    : Control(owner, Impl{new QPushButton}) {
    auto* b = button(widget());
    b->setText(toQ(caption));
    // With autoDefault off, a focused button does not become the target of the Return key.
    b->setAutoDefault(false);
    new ClickFilter(b);
    QObject::connect(b, &QPushButton::clicked, b, [this] {
        if (onClick) onClick();
    });
}

std::string CommandButton::Caption() const {
    return fromQ(button(widget())->text());
}
void CommandButton::setCaption(const std::string& caption) {
    button(widget())->setText(toQ(caption));
}

void CommandButton::setDefault(bool isDefault) {
    // Both the main Return key and the keypad's Enter click the button; a false argument adds
    // nothing.
    if (isDefault)
        addShortcut(button(widget()), {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
}

void CommandButton::setCancel(bool isCancel) {
    if (isCancel) addShortcut(button(widget()), {QKeySequence(Qt::Key_Escape)});
}

}  // namespace tovrin::ui
