#pragma once

#include <memory>
#include <string>

#include "ui/style.h"

namespace tovrin::ui {

class Form;
// The toolkit's own objects behind the layer's controls, windows, menus and timers, and
// the way to them; defined by the implementation (ui/qt/native.h with Qt). Nothing here
// needs it whole, so a window's header compiles without the toolkit.
struct Native;

// What every control of a form has: a place in twips, visibility, enabled state,
// colours, font and a tab position. The widget behind it belongs to the form's window.
class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    void Move(int left, int top, int width, int height);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;

    bool Visible() const;
    void setVisible(bool visible);
    // A control the window's height leaves out of view: it keeps its Visible state, but
    // neither the keyboard nor a screen reader reaches it until the window grows again.
    void setCutOff(bool cutOff);
    bool Enabled() const;
    void setEnabled(bool enabled);

    void setForeColor(Color c);
    void setBackColor(Color c);
    void setFont(const Font& f);
    // Pictures and decorations take no keyboard focus.
    void setTabStop(bool stop);
    void setAccessibleName(const std::string& name);
    // Drawn as it is, but a screen reader skips it: a piece of the window's decoration
    // whose caption means nothing to a player.
    void setDecorative();
    void SetFocus();

    // The toolkit's widget behind the control, for the implementation and for tests that
    // send real events; both include the implementation's native.h, which gives its type.
    // Forms never touch it.
    template <class N = Native>
    auto widget() const {
        return N::widget(*this);
    }

protected:
    // The toolkit's part of the control.
    struct Impl;
    Control(Form& owner, Impl impl);

private:
    friend struct Native;
    void applyVisibility();

    std::unique_ptr<Impl> impl_;
    bool visible_ = true;
    bool cutOff_ = false;
    // Placed wholly right of the window's edge: drawn nowhere, so offered to no one.
    bool beyondRightEdge_ = false;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

}  // namespace tovrin::ui
