#include "ui/menu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "ui/form.h"
#include "ui/qt/convert.h"

namespace tovrin::ui {

Menu::Menu(Form& owner, const std::string& caption)
    : menu_(new QMenu(toQ(caption), owner.widget())), caption_(caption) {
    action_ = menu_->menuAction();
}

Menu::Menu(Menu& parent, const std::string& caption)
    : parent_(&parent), menu_(new QMenu(toQ(caption), parent.menu_)), caption_(caption) {
    if (caption == "-") {
        action_ = parent.menu_->addSeparator();
        return;
    }
    action_ = parent.menu_->addAction(toQ(caption));
    QObject::connect(action_, &QAction::triggered, menu_, [this] {
        if (onClick) onClick();
    });
    // The parent entry becomes a submenu once it has entries of its own.
    if (parent.parent_ && parent.action_->menu() == nullptr) parent.action_->setMenu(parent.menu_);
}

Menu::~Menu() {
    if (parent_ && action_) parent_->menu_->removeAction(action_);
    if (parent_) delete action_;
    delete menu_;
}

std::string Menu::Caption() const {
    return caption_;
}
bool Menu::Enabled() const {
    return action_->isEnabled();
}
void Menu::setEnabled(bool enabled) {
    action_->setEnabled(enabled);
}

}  // namespace tovrin::ui
