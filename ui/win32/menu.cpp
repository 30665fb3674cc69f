#include "ui/menu.h"

#include <map>

#include "ui/form.h"
#include "ui/win32/native.h"

namespace tovrin::ui {

namespace {

std::map<UINT, Menu*>& entries() {
    static std::map<UINT, Menu*> byId;
    return byId;
}

// Entries are found by place: an entry that opens a submenu is not always found by its
// number.
int positionOf(HMENU menu, UINT id) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID;
        if (GetMenuItemInfoW(menu, UINT(i), TRUE, &info) && info.wID == id) return i;
    }
    return -1;
}

}  // namespace

Menu* Native::menuOf(UINT id) {
    auto found = entries().find(id);
    return found == entries().end() ? nullptr : found->second;
}

Menu::Menu(Form&, const std::string& caption) : impl_(std::make_unique<Impl>()), caption_(caption) {
    impl_->menu = CreatePopupMenu();
}

Menu::Menu(Menu& parent, const std::string& caption)
    : parent_(&parent), impl_(std::make_unique<Impl>()), caption_(caption) {
    // Window commands carry 16 bits; the numbers below 0x1000 stay the system's.
    static UINT nextId = 0x1000;
    impl_->id = nextId++;
    if (nextId > 0xEFFF) nextId = 0x1000;
    entries()[impl_->id] = this;

    Impl& up = *parent.impl_;
    if (!up.menu) {
        // The parent entry becomes a submenu once it has entries of its own.
        up.menu = CreatePopupMenu();
        if (parent.parent_) {
            HMENU grand = parent.parent_->impl_->menu;
            MENUITEMINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_SUBMENU;
            info.hSubMenu = up.menu;
            SetMenuItemInfoW(grand, UINT(positionOf(grand, up.id)), TRUE, &info);
        }
    }
    const std::wstring text = win32::wide(caption);
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_FTYPE | (caption == "-" ? 0 : MIIM_STRING);
    info.fType = caption == "-" ? MFT_SEPARATOR : MFT_STRING;
    info.wID = impl_->id;
    info.dwTypeData = const_cast<wchar_t*>(text.c_str());
    InsertMenuItemW(up.menu, UINT(GetMenuItemCount(up.menu)), TRUE, &info);
}

Menu::~Menu() {
    if (parent_) {
        entries().erase(impl_->id);
        HMENU up = parent_->impl_->menu;
        const int at = positionOf(up, impl_->id);
        // Taken out without its submenu, which goes below.
        if (at >= 0) RemoveMenu(up, UINT(at), MF_BYPOSITION);
    }
    if (impl_->menu) DestroyMenu(impl_->menu);
}

std::string Menu::Caption() const {
    return caption_;
}

bool Menu::Enabled() const {
    return impl_->enabled;
}

void Menu::setEnabled(bool enabled) {
    impl_->enabled = enabled;
    if (!parent_) return;
    HMENU up = parent_->impl_->menu;
    const int at = positionOf(up, impl_->id);
    if (at >= 0) EnableMenuItem(up, UINT(at), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
}

}  // namespace tovrin::ui
