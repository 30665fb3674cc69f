#include "ui/text_box.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/qt/convert.h"
#include "ui/qt/native.h"

namespace tovrin::ui {

namespace {
QWidget* makeEditor(TextBox::Lines lines) {
    if (lines == TextBox::Lines::Single) return new QLineEdit;
    auto* edit = new QPlainTextEdit;
    // The boxes were laid out for a text that fits them; where this desktop's fonts make it
    // longer, a scroll bar keeps the end of it within reach.
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->document()->setDocumentMargin(2);
    edit->setTabChangesFocus(true);
    return edit;
}
}  // namespace

TextBox::TextBox(Form& owner, Lines lines)
    : Control(owner, Impl{makeEditor(lines)}), lines_(lines) {
    auto changed = [this] {
        if (onChange) onChange();
    };
    if (lines_ == Lines::Single)
        QObject::connect(static_cast<QLineEdit*>(widget()), &QLineEdit::textChanged, widget(),
                         changed);
    else
        QObject::connect(static_cast<QPlainTextEdit*>(widget()), &QPlainTextEdit::textChanged,
                         widget(), changed);
}

std::string TextBox::Text() const {
    if (lines_ == Lines::Single) return fromQ(static_cast<QLineEdit*>(widget())->text());
    return fromQ(static_cast<QPlainTextEdit*>(widget())->toPlainText());
}

void TextBox::setText(const std::string& text) {
    if (lines_ == Lines::Single) {
        auto* edit = static_cast<QLineEdit*>(widget());
        edit->setText(toQ(text));
        // Long paths read from their start, as the user expects.
        edit->setCursorPosition(0);
    } else {
        // Lines end in LF on this platform, whatever the text was written with.
        QString plain = toQ(text);
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        static_cast<QPlainTextEdit*>(widget())->setPlainText(plain);
    }
}

void TextBox::setLocked(bool locked) {
    if (lines_ == Lines::Single)
        static_cast<QLineEdit*>(widget())->setReadOnly(locked);
    else
        static_cast<QPlainTextEdit*>(widget())->setReadOnly(locked);
}

bool TextBox::Locked() const {
    if (lines_ == Lines::Single) return static_cast<QLineEdit*>(widget())->isReadOnly();
    return static_cast<QPlainTextEdit*>(widget())->isReadOnly();
}

}  // namespace tovrin::ui
