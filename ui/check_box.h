/*
 * A form's tick-box control: a caption, a ticked state the form reads and sets, and an onClick
 * handler.
 */
#pragma once

#include <functional>
#include <string>

#include "ui/control.h"

namespace tovrin::ui {

class CheckBox : public Control {
public:
    explicit CheckBox(Form& owner, const std::string& caption = {});
    std::string Caption() const;
    bool Value() const;
    void setValue(bool ticked);

    std::function<void()> onClick;
};

}  // namespace tovrin::ui
