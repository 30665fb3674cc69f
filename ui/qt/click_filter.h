#pragma once

// Feeds a Qt widget's mouse events to its ClickOrder.

#include <QObject>
#include <functional>

#include "ui/click_order.h"

class QAbstractButton;
class QWidget;

namespace tovrin::ui {

class ClickFilter : public QObject {
public:
    // A control Qt gives no click of its own (a picture): Click and DblClick come from
    // here. The callbacks are read when the event comes, so the form may set them later.
    ClickFilter(QWidget* widget, const std::function<void()>& click,
                const std::function<void()>& dblClick);
    // A button clicks by itself on release; here it only loses the second click of a
    // double click.
    explicit ClickFilter(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* widget_;
    QAbstractButton* button_ = nullptr;
    const std::function<void()>* click_ = nullptr;
    const std::function<void()>* dblClick_ = nullptr;
    ClickOrder order_;
};

}  // namespace tovrin::ui
