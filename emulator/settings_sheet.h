#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tovrin::emulator {

// One setting of a sheet: a choice among values, each shown by its French label, or a
// box to tick ("1" ticked, "0" not).
struct SheetField {
    struct Option {
        std::string value;
        std::string label;
    };
    enum class Kind { Choice, Check };
    Kind kind = Kind::Choice;
    std::string label;            // shown beside the control, in French
    std::vector<Option> options;  // Choice only
    std::string value;            // the current one
};

// Video settings the program edits in a window of its own, for an emulator that has no
// settings dialog: the window shows the fields and hands back the values the user chose,
// knowing nothing of what they mean.
class SettingsSheet {
public:
    virtual ~SettingsSheet() = default;

    // The window's caption.
    virtual std::string title() const = 0;
    virtual std::vector<SheetField> fields() const = 0;
    // Keeps the values, one per field in fields()' order; nothing when kept, else what
    // to tell the user.
    virtual std::optional<std::string> store(const std::vector<std::string>& values) = 0;
};

}  // namespace tovrin::emulator
