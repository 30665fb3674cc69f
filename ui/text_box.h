#pragma once

#include <functional>
#include <string>

#include "ui/control.h"

namespace tovrin::ui {

class TextBox : public Control {
public:
    enum class Lines { Single, Multi };
    explicit TextBox(Form& owner, Lines lines = Lines::Single);
    std::string Text() const;
    void setText(const std::string& text);
    // Locked: the user can select and copy the text but not change it.
    void setLocked(bool locked);
    bool Locked() const;

    std::function<void()> onChange;

private:
    Lines lines_;
};

}  // namespace tovrin::ui
