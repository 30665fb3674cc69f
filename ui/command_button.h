#pragma once

#include <functional>
#include <string>

#include "ui/control.h"

namespace tovrin::ui {

class CommandButton : public Control {
public:
    explicit CommandButton(Form& owner, const std::string& caption = {});
    std::string Caption() const;
    void setCaption(const std::string& caption);
    // Enter presses the default button and Escape the cancel button of their window.
    void setDefault(bool isDefault);
    void setCancel(bool isCancel);

    std::function<void()> onClick;
};

}  // namespace tovrin::ui
