#pragma once

// For the Qt implementation only: the order in which a control raises Click and
// DblClick, the same for every control.

#include <QObject>
#include <functional>

class QAbstractButton;
class QWidget;

namespace tovrin::ui {

// The forms are written for this order: a press and a release of the left button
// over the control make one Click; the second click of a double click makes DblClick
// and never a second Click; a press released outside the control is no click.
class ClickOrder : public QObject {
public:
    // A control Qt gives no click of its own (a picture): Click and DblClick come from
    // here. The callbacks are read when the event comes, so the form may set them later.
    ClickOrder(QWidget* widget, const std::function<void()>& click,
               const std::function<void()>& dblClick);
    // A button clicks by itself on release; here it only loses the second click of a
    // double click.
    explicit ClickOrder(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* widget_;
    QAbstractButton* button_ = nullptr;
    const std::function<void()>* click_ = nullptr;
    const std::function<void()>* dblClick_ = nullptr;
    bool pressed_ = false;
    bool doubleClicking_ = false;
};

}  // namespace tovrin::ui
