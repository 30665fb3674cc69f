#pragma once

#include "ui/standard_dialogs.h"

namespace tovrin::ui {

class QtStandardDialogs final : public StandardDialogs {
public:
    void MsgBox(const std::string& text, MsgIcon icon, const std::string& title) override;
    std::optional<std::string> ShowOpen(const std::string& filter,
                                        const std::string& current) override;
    std::optional<std::string> BrowseForFolder(const std::string& title) override;
};

// "label|*.a;*.b|label2|*.c" as Qt's file dialog spells it: "label (*.a *.b);;label2 (*.c)".
std::string qtFileFilter(const std::string& filter);

}  // namespace tovrin::ui
