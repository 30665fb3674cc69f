#include "ui/control.h"

#include <QCheckBox>
#include <QPalette>
#include <QWidget>

#include "ui/form.h"
#include "ui/qt_util.h"
#include "ui/twips.h"

namespace tovrin::ui {

Control::Control(Form& owner, QWidget* widget) : widget_(widget) {
    widget_->setParent(owner.widget());
    widget_->show();
    owner.controls_.push_back(this);
}

Control::~Control() {
    delete widget_;
}

void Control::Move(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    widget_->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                         twipsToPixels(height));
}

int Control::Left() const {
    return left_;
}
int Control::Top() const {
    return top_;
}
int Control::Width() const {
    return width_;
}
int Control::Height() const {
    return height_;
}

bool Control::Visible() const {
    return visible_;
}
void Control::setVisible(bool visible) {
    visible_ = visible;
    applyVisibility();
}
void Control::setCutOff(bool cutOff) {
    cutOff_ = cutOff;
    applyVisibility();
}
void Control::applyVisibility() {
    widget_->setVisible(visible_ && !cutOff_);
}
bool Control::Enabled() const {
    return widget_->isEnabled();
}
void Control::setEnabled(bool enabled) {
    widget_->setEnabled(enabled);
}

void Control::setForeColor(Color c) {
    QPalette p = widget_->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, toQ(c));
    widget_->setPalette(p);
}

void Control::setBackColor(Color c) {
    QPalette p = widget_->palette();
    p.setColor(QPalette::Window, toQ(c));
    p.setColor(QPalette::Button, toQ(c));
    // A check box draws its tick box in the base colour: that one stays light.
    if (!qobject_cast<QCheckBox*>(widget_)) p.setColor(QPalette::Base, toQ(c));
    widget_->setPalette(p);
    widget_->setAutoFillBackground(true);
}

void Control::setFont(const Font& f) {
    widget_->setFont(toQ(f));
}

void Control::setTabStop(bool stop) {
    widget_->setFocusPolicy(stop ? Qt::StrongFocus : Qt::NoFocus);
}

void Control::setAccessibleName(const std::string& name) {
    widget_->setAccessibleName(toQ(name));
}

void Control::SetFocus() {
    widget_->setFocus(Qt::OtherFocusReason);
}

}  // namespace tovrin::ui
