#include "ui/qt/click_filter.h"

#include <QAbstractButton>
#include <QMouseEvent>

namespace tovrin::ui {

ClickOrder::ClickOrder(QWidget* widget, const std::function<void()>& click,
                       const std::function<void()>& dblClick)
    : QObject(widget), widget_(widget), click_(&click), dblClick_(&dblClick) {
    widget->installEventFilter(this);
}

ClickOrder::ClickOrder(QAbstractButton* button)
    : QObject(button), widget_(button), button_(button) {
    button->installEventFilter(this);
}

bool ClickOrder::eventFilter(QObject*, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return button_ == nullptr;

    switch (type) {
        case QEvent::MouseButtonPress:
            pressed_ = true;
            doubleClicking_ = false;
            return button_ == nullptr;
        case QEvent::MouseButtonDblClick:
            // Qt sends this after the second press (and a test may send it alone).
            doubleClicking_ = true;
            pressed_ = false;
            if (dblClick_ && *dblClick_) (*dblClick_)();
            return true;
        default: {
            const bool wasDouble = doubleClicking_;
            const bool inside = widget_->rect().contains(mouse->position().toPoint());
            const bool click = pressed_ && inside && !wasDouble;
            pressed_ = false;
            doubleClicking_ = false;
            if (button_) {
                // Released while not down, the button lets the release pass unclicked.
                if (wasDouble) button_->setDown(false);
                return false;
            }
            if (click && click_ && *click_) (*click_)();
            return true;
        }
    }
}

}  // namespace tovrin::ui
