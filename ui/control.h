#pragma once

#include <string>

#include "ui/style.h"

class QWidget;

namespace tovrin::ui {

class Form;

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
    void SetFocus();

    // The Qt widget behind the control, for the Qt implementation and for tests that
    // send real events; forms never touch it.
    QWidget* widget() const { return widget_; }

protected:
    Control(Form& owner, QWidget* widget);

private:
    void applyVisibility();

    QWidget* widget_;
    bool visible_ = true;
    bool cutOff_ = false;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

}  // namespace tovrin::ui
