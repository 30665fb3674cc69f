#pragma once

#include <functional>
#include <string>

#include "ui/control.h"

namespace tovrin::ui {

// A drop-down list the user picks from without typing.
class ComboBox : public Control {
public:
    explicit ComboBox(Form& owner);
    void AddItem(const std::string& text);
    void Clear();
    int ListCount() const;
    int ListIndex() const;
    void setListIndex(int row);
    std::string Text() const;

    std::function<void()> onClick;
};

}  // namespace tovrin::ui
