#pragma once

// The Qt objects behind the layer's controls, windows, menus and timers. The Qt
// implementation reaches them through here, and so do the tests that drive the windows
// with real Qt events; the windows' own code never does.

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include "ui/control.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/timer.h"

namespace tovrin::ui {

// The owners' destructors delete what these point to: a widget must not outlive the
// control whose handlers it calls, which its Qt parent alone would let it do.
struct Control::Impl {
    QWidget* widget;
};

struct Form::Impl {
    QWidget* window;
};

struct Menu::Impl {
    // The menu that lists this one's entries (an entry's submenu, once it has some), and
    // the entry that stands for this one: in its parent's menu, or a pop-up's own action.
    QMenu* menu = nullptr;
    QAction* entry = nullptr;
};

struct Timer::Impl {
    QTimer* timer;
};

struct Native {
    static QWidget* widget(const Control& control) { return control.impl_->widget; }
    static QWidget* widget(const Form& form) { return form.impl_->window; }
    static QMenu* menu(const Menu& menu) { return menu.impl_->menu; }
    static QAction* entry(const Menu& menu) { return menu.impl_->entry; }
    static QTimer* timer(const Timer& timer) { return timer.impl_->timer; }
};

}  // namespace tovrin::ui
