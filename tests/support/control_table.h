#pragma once

// For the tests that hold each form's controls against the table they were designed
// from: what a control shows, the palette roles it is drawn with, and whether a screen
// reader hears it.

#include <QAccessible>
#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <iterator>
#include <optional>
#include <string>

#include "ui/command_button.h"
#include "ui/control.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/style.h"
#include "ui/text_box.h"

namespace tovrin::testing {

// One data row per control of a designed table, named after the control.
template <typename Table>
void addDesignRows(const Table& table) {
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(table)); ++i) QTest::newRow(table[i].name) << i;
}

// The rows of a list, each followed by ';'.
inline std::string rows(const ui::ListBox& list) {
    std::string out;
    for (int i = 0; i < list.ListCount(); ++i) out += list.List(i) + ";";
    return out;
}

// The caption or text a control shows; nothing for one that shows none (a picture).
inline std::optional<std::string> shownText(ui::Control& c) {
    if (auto* label = dynamic_cast<ui::Label*>(&c)) return label->Caption();
    if (auto* button = dynamic_cast<ui::CommandButton*>(&c)) return button->Caption();
    if (auto* box = dynamic_cast<ui::TextBox*>(&c)) return box->Text();
    if (auto* list = dynamic_cast<ui::ListBox*>(&c)) return rows(*list);
    return std::nullopt;
}

// The palette roles the widget draws its text and its face with.
inline QPalette::ColorRole textRole(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w)) return QPalette::Text;
    if (qobject_cast<const QPushButton*>(w)) return QPalette::ButtonText;
    return QPalette::WindowText;
}
inline QPalette::ColorRole faceRole(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) ? QPalette::Base : QPalette::Window;
}

inline QColor toQColor(ui::Color c) {
    return QColor(c.r, c.g, c.b);
}

// The control shows `text` (nothing at all when null) at its designed place, in twips.
// Callers return when QTest::currentTestFailed() says this failed.
inline void compareTextAndPlace(ui::Control& c, const char* text, int left, int top, int width,
                                int height) {
    const auto shown = shownText(c);
    QCOMPARE(shown.has_value(), text != nullptr);
    if (text) QCOMPARE(QString::fromStdString(*shown), QString::fromUtf8(text));
    QCOMPARE(c.Left(), left);
    QCOMPARE(c.Top(), top);
    QCOMPARE(c.Width(), width);
    QCOMPARE(c.Height(), height);
}

// Empty when a screen reader hears the control as designed: its caption `text`, or,
// when it has none, some name. Otherwise what it heard.
inline std::optional<QString> misheard(QWidget* w, const char* text) {
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(w);
    if (!a11y) return QString("(no accessible interface)");
    const QString heard = a11y->text(QAccessible::Name);
    const bool ok =
        text && *text ? heard.contains(QString::fromUtf8(text)) : !heard.trimmed().isEmpty();
    if (ok) return std::nullopt;
    return heard;
}

}  // namespace tovrin::testing
