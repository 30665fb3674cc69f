#include "ui/control.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QPalette>
#include <QWidget>

#include "ui/form.h"
#include "ui/qt/convert.h"
#include "ui/qt/native.h"
#include "ui/twips.h"

namespace tovrin::ui {

namespace {

constexpr const char* kDecorativeProperty = "tovrinDecorative";

// Says nothing and tells the reader it is not there, while Qt keeps drawing it. A filler
// without a name is what readers expect of a mere shape.
class DecorationAccessible final : public QAccessibleWidget {
public:
    explicit DecorationAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Client) {}
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.focusable = false;
        return s;
    }
};

QAccessibleInterface* decorationFactory(const QString&, QObject* object) {
    if (object && object->isWidgetType() && object->property(kDecorativeProperty).toBool())
        return new DecorationAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

Control::Control(Form& owner, Impl impl) : impl_(std::make_unique<Impl>(impl)) {
    widget()->setParent(owner.widget());
    widget()->show();
    owner.controls_.push_back(this);
}

Control::~Control() {
    delete widget();
}

void Control::Move(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    widget()->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                          twipsToPixels(height));
    const QWidget* window = widget()->parentWidget();
    beyondRightEdge_ = window && widget()->x() >= window->width();
    applyVisibility();
}

void Control::applyVisibility() {
    widget()->setVisible(visible_ && !cutOff_ && !beyondRightEdge_);
}
bool Control::Enabled() const {
    return widget()->isEnabled();
}
void Control::setEnabled(bool enabled) {
    widget()->setEnabled(enabled);
}

void Control::setForeColor(Color c) {
    QPalette p = widget()->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, toQ(c));
    widget()->setPalette(p);
}

void Control::setBackColor(Color c) {
    QPalette p = widget()->palette();
    p.setColor(QPalette::Window, toQ(c));
    p.setColor(QPalette::Button, toQ(c));
    // A check box draws its tick box in the base colour: that one stays light.
    if (!qobject_cast<QCheckBox*>(widget())) p.setColor(QPalette::Base, toQ(c));
    widget()->setPalette(p);
    widget()->setAutoFillBackground(true);
}

void Control::setFont(const Font& f) {
    widget()->setFont(toQ(f));
}

void Control::setTabStop(bool stop) {
    widget()->setFocusPolicy(stop ? Qt::StrongFocus : Qt::NoFocus);
}

void Control::setAccessibleName(const std::string& name) {
    widget()->setAccessibleName(toQ(name));
}

void Control::setDecorative() {
    static const bool installed = [] {
        QAccessible::installFactory(decorationFactory);
        return true;
    }();
    (void)installed;
    widget()->setProperty(kDecorativeProperty, true);
    widget()->setFocusPolicy(Qt::NoFocus);
    // Qt made the label's reader interface while building it; drop it so the next
    // question goes through the factory above.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget()))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void Control::SetFocus() {
    widget()->setFocus(Qt::OtherFocusReason);
}

}  // namespace tovrin::ui
