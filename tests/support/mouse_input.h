#pragma once

// Mouse input as the window system delivers it: through the control's window, so Qt
// makes the press, release and double-click events a real user's clicks make.

#include <QTest>
#include <QWidget>
#include <QWindow>

#include "ui/command_button.h"
#include "ui/qt/native.h"

namespace tovrin::testing {

// A point of the widget, in its window's coordinates.
inline QPoint inWindow(QWidget* widget, QPoint local) {
    return widget->mapTo(widget->window(), local);
}

inline QWindow* windowOf(QWidget* widget) {
    return widget->window()->windowHandle();
}

enum class Gesture { Click, DoubleClick, ReleasedOutside };

// The gesture with that button at a point of the widget (its centre by default).
inline void mouse(QWidget* widget, Gesture gesture, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers keys = {}, QPoint local = QPoint(-1, -1)) {
    if (local == QPoint(-1, -1)) local = widget->rect().center();
    const QPoint at = inWindow(widget, local);
    switch (gesture) {
        case Gesture::Click:
            QTest::mouseClick(windowOf(widget), button, keys, at);
            break;
        case Gesture::DoubleClick:
            QTest::mouseDClick(windowOf(widget), button, keys, at);
            break;
        case Gesture::ReleasedOutside: {
            QTest::mousePress(windowOf(widget), button, keys, at);
            const QPoint outside = inWindow(widget, QPoint(widget->width() + 4, local.y()));
            QTest::mouseMove(windowOf(widget), outside);
            QTest::mouseRelease(windowOf(widget), button, keys, outside);
            break;
        }
    }
}

// A plain left click on a button, as a user presses one.
inline void click(ui::CommandButton& button) {
    QTest::mouseClick(button.widget(), Qt::LeftButton);
}

}  // namespace tovrin::testing
