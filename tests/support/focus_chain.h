#pragma once

// The controls Tab reaches, in order, as a keyboard user meets them.

#include <QWidget>
#include <vector>

namespace tovrin::testing {

// Every visible, enabled widget that takes the focus by Tab, from `start` round the
// window's focus chain.
inline std::vector<QWidget*> tabChain(QWidget* start) {
    std::vector<QWidget*> chain;
    QWidget* window = start->window();
    QWidget* w = start;
    do {
        if (w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            chain.push_back(w);
        w = w->nextInFocusChain();
    } while (w != start);
    return chain;
}

}  // namespace tovrin::testing
