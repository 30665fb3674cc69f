/*
 * Wraps each menu in a QMenu listing its own entries and a QAction standing for it. A top menu's
 * pop-up belongs to the form's window and its entry is the pop-up's own action; a child adds an
 * entry, or a separator for "-", to its parent's menu. The child's QMenu becomes its entry's
 * submenu only once an entry of its own is added.
 */
#include "ui/menu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "ui/form.h"
#include "ui/qt/convert.h"
#include "ui/qt/native.h"

namespace tovrin::ui {

Menu::Menu(Form& owner, const std::string& caption)
    : impl_(std::make_unique<Impl>()), caption_(caption) {
    impl_->menu = new QMenu(toQ(caption), owner.widget());
    impl_->entry = impl_->menu->menuAction();
}

Menu::Menu(Menu& parent, const std::string& caption)
    : parent_(&parent), impl_(std::make_unique<Impl>()), caption_(caption) {
    QMenu* menu = impl_->menu = new QMenu(toQ(caption), parent.nativeMenu());
    // A separator gets no click handler.
    if (caption == "-") {
        impl_->entry = parent.nativeMenu()->addSeparator();
        return;
    }
    QAction* entry = impl_->entry = parent.nativeMenu()->addAction(toQ(caption));
    // The menu's own QMenu is the connection's context, so the handler is cut off once the
    // destructor deletes it.
    QObject::connect(entry, &QAction::triggered, menu, [this] {
        if (onClick) onClick();
    });
    // The parent entry becomes a submenu once it has entries of its own.
    if (parent.parent_ && parent.nativeEntry()->menu() == nullptr)
        parent.nativeEntry()->setMenu(parent.nativeMenu());
}

Menu::~Menu() {
    // A child takes its entry out of the parent's menu and deletes it; a top menu's entry belongs
    // to its QMenu and goes with it.
    if (parent_ && nativeEntry()) parent_->nativeMenu()->removeAction(nativeEntry());
    if (parent_) delete nativeEntry();
    delete nativeMenu();
}

std::string Menu::Caption() const {
    return caption_;
}
bool Menu::Enabled() const {
    return nativeEntry()->isEnabled();
}
void Menu::setEnabled(bool enabled) {
    nativeEntry()->setEnabled(enabled);
}

}  // namespace tovrin::ui
