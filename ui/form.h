#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ui/form_manager.h"
#include "ui/style.h"

// The windows were designed as forms of a classic Windows toolkit, and this layer keeps
// that toolkit's shape on purpose: forms with Form_Load and Form_Unload, controls named by
// kind and number (Command4, List1) with the properties and events the windows use
// (Caption, ListIndex, Click, DblClick), positions in twips. The windows then read as
// they were designed, tests and screen readers name the controls as the design does, and
// each toolkit (Qt here, Win32 on Windows) is one implementation behind these headers.

namespace tovrin::ui {

class Control;
class Menu;
struct Native;

// A window of the program. Its controls are members of the derived class, built in
// its constructor; Form_Load runs when the form is loaded (shown for the first time
// since it was last unloaded), Form_Unload when it is unloaded. Forms are never modal.
class Form {
public:
    Form(FormManager& forms, FormId id);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    FormId id() const { return id_; }
    FormManager& forms() const { return forms_; }

    void Show();
    void Hide();
    void Unload();
    bool Visible() const;

    std::string Caption() const;
    void setCaption(const std::string& caption);
    // The area inside the frame, in twips; the window keeps that width.
    void setClientSize(int widthTwips, int heightTwips);
    // Outer height in twips, frame and title bar included, as the program sets it at
    // run time.
    void setHeight(int outerTwips);
    int Height() const;
    int ScaleHeight() const;
    void setBackColor(Color c);
    void setIcon(const std::string& path);
    // Pops the menu up at the mouse pointer; the program goes on at once.
    void PopupMenu(Menu& menu);
    // Keyboard focus moves through these controls in this order.
    void setTabOrder(std::initializer_list<Control*> controls);

    // The toolkit's window, as Control::widget gives a control's widget.
    template <class N = Native>
    auto widget() const {
        return N::widget(*this);
    }

protected:
    virtual void Form_Load() {}
    virtual void Form_Unload() {}
    // Before an unload; the close box comes with UnloadMode::CloseBox.
    virtual void Form_QueryUnload(UnloadMode) {}

private:
    // The toolkit's part of the window.
    struct Impl;
    friend class FormManager;
    friend class FormWindow;
    friend class Control;
    friend struct Native;
    void closeBoxPressed();
    // Shows the window in front of the others, with the focus.
    void showWindow();
    void hideWindow();
    // Title bar and borders together, in twips.
    int frameTwips() const;
    // The window manager frames a window only after it is shown: an outer height set
    // before then was fitted to a guessed frame, and is fitted again to the real one.
    void refitToFrame();
    // The toolkit's halves of setCaption and setHeight.
    void showCaption();
    void setClientHeight(int clientTwips);

    FormManager& forms_;
    FormId id_;
    std::unique_ptr<Impl> impl_;
    // In the order they were built; they live as long as the form.
    std::vector<Control*> controls_;
    std::string caption_;
    int outerHeight_ = 0;
    // The frame the outer height was last fitted to.
    int fittedFrameTwips_ = 0;
    bool loading_ = false;
    bool hiddenWhileLoading_ = false;
};

}  // namespace tovrin::ui
