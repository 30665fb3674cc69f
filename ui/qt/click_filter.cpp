/*
 * Runs left-button presses, releases and double clicks on one widget through ClickOrder. For a
 * plain widget it swallows them and calls the click and double-click callbacks itself. For a
 * button it lets press and release through so that Qt clicks it, and swallows only the double
 * click.
 */
#include "ui/qt/click_filter.h"

#include <QAbstractButton>
#include <QMouseEvent>

namespace tovrin::ui {

ClickFilter::ClickFilter(QWidget* widget, const std::function<void()>& click,
                         const std::function<void()>& dblClick)
    : QObject(widget), widget_(widget), click_(&click), dblClick_(&dblClick) {
    widget->installEventFilter(this);
}

ClickFilter::ClickFilter(QAbstractButton* button)
    : QObject(button), widget_(button), button_(button) {
    button->installEventFilter(this);
}

bool ClickFilter::eventFilter(QObject*, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Other buttons pass through to a button and are swallowed by a plain widget.
    if (mouse->button() != Qt::LeftButton) return button_ == nullptr;

    switch (type) {
        case QEvent::MouseButtonPress:
            order_.press();
            return button_ == nullptr;
        case QEvent::MouseButtonDblClick:
            // Qt sends this after the second press (and a test may send it alone).
            order_.doubleClick();
            if (dblClick_ && *dblClick_) (*dblClick_)();
            return true;
        default: {
            // A release outside the widget's rect reaches ClickOrder as not inside.
            const bool inside = widget_->rect().contains(mouse->position().toPoint());
            const ClickOrder::Release release = order_.release(inside);
            if (button_) {
                // Released while not down, the button lets the release pass unclicked.
                if (release.endsDoubleClick) button_->setDown(false);
                return false;
            }
            if (release.click && click_ && *click_) (*click_)();
            return true;
        }
    }
}

}  // namespace tovrin::ui
