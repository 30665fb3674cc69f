#pragma once

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace tovrin::ui {

class Form;

// A pop-up menu or one of its entries. "&" marks the access key; the caption "-"
// makes a separator line. An entry with entries of its own opens a submenu.
class Menu {
public:
    Menu(Form& owner, const std::string& caption);
    Menu(Menu& parent, const std::string& caption);
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    std::string Caption() const;
    bool Enabled() const;
    void setEnabled(bool enabled);

    std::function<void()> onClick;

    QMenu* qtMenu() const { return menu_; }
    QAction* qtAction() const { return action_; }

private:
    friend class Form;
    Menu* parent_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* action_ = nullptr;
    std::string caption_;
};

}  // namespace tovrin::ui
