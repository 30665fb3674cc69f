#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tovrin::ui {

class Form;
struct Native;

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

    // The toolkit's menu that lists this one's entries, and the entry that stands for this
    // one in its parent; like Control::widget, for the implementation and for tests.
    template <class N = Native>
    auto nativeMenu() const {
        return N::menu(*this);
    }
    template <class N = Native>
    auto nativeEntry() const {
        return N::entry(*this);
    }

private:
    struct Impl;
    friend struct Native;
    Menu* parent_ = nullptr;
    std::unique_ptr<Impl> impl_;
    std::string caption_;
};

}  // namespace tovrin::ui
