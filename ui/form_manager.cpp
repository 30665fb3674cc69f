/*
 * Keeps a table of factories and a table of live forms, both keyed by FormId. Load and Show build
 * a missing form through create, which runs its Form_Load with loading_ set. Unload takes a form
 * out of the table before running its handlers, then parks it in graveyard_, where a task posted
 * to the UI thread destroys it once the current event has returned. The shared alive_ flag lets
 * that task notice that the manager itself is gone.
 */
#include "ui/form_manager.h"

#include <stdexcept>

#include "ui/form.h"
#include "ui/main_thread.h"

namespace tovrin::ui {

// The flag is shared, through weak_ptrs, with every posted burial task; the destructor sets it to
// false, so a task that runs later clears nothing.
FormManager::FormManager() : alive_(std::make_shared<bool>(true)) {}

FormManager::~FormManager() {
    *alive_ = false;
    // Windows may refer to each other while they go; empty the table first.
    auto loaded = std::move(loaded_);
    // The forms are destroyed while loaded_ is already empty, so a form whose destructor looks up
    // another form gets nullptr rather than one half torn down.
    loaded.clear();
    graveyard_.clear();
}

void FormManager::Register(FormId id, Factory factory) {
    if (factory)
        factories_[id] = std::move(factory);
    else
        factories_.erase(id);
}

Form& FormManager::create(FormId id) {
    auto factory = factories_.find(id);
    if (factory == factories_.end()) throw std::logic_error("form not registered");
    // The form enters loaded_ before Form_Load runs, so Find, Get and Unload work on it from
    // inside its own Form_Load.
    Form& form = *(loaded_[id] = factory->second(*this));
    form.loading_ = true;
    form.hiddenWhileLoading_ = false;
    try {
        form.Form_Load();
    } catch (...) {
        form.loading_ = false;
        throw;
    }
    form.loading_ = false;
    return form;
}

Form& FormManager::Load(FormId id) {
    if (Form* form = Find(id)) return *form;
    Form& form = create(id);
    // Loading alone does not show a window.
    form.hiddenWhileLoading_ = true;
    return form;
}

void FormManager::Show(FormId id) {
    Form* form = Find(id);
    if (!form) {
        // A window this build does not have yet shows nothing.
        if (!factories_.count(id)) return;
        form = &create(id);
        // Form_Load may have hidden or unloaded its own form.
        if (Find(id) != form || form->hiddenWhileLoading_) return;
    }
    form->showWindow();
}

void FormManager::Hide(FormId id) {
    if (Form* form = Find(id)) form->Hide();
}

void FormManager::Unload(FormId id, UnloadMode mode) {
    auto it = loaded_.find(id);
    if (it == loaded_.end()) return;
    // The form leaves the table before its handlers run, so IsLoaded is false inside them, and a
    // Show made from them builds a fresh form.
    std::unique_ptr<Form> form = std::move(it->second);
    loaded_.erase(it);
    // Form_QueryUnload runs here only for UnloadMode::Code.
    if (mode == UnloadMode::Code) form->Form_QueryUnload(mode);
    form->hideWindow();
    form->Form_Unload();
    buryLater(std::move(form));
}

bool FormManager::IsLoaded(FormId id) const {
    return loaded_.count(id) != 0;
}

Form* FormManager::Find(FormId id) const {
    auto it = loaded_.find(id);
    return it == loaded_.end() ? nullptr : it->second.get();
}

void FormManager::End() {
    // End hides every loaded window but unloads none of them, so no Form_Unload runs.
    for (auto& [id, form] : loaded_) form->hideWindow();
    if (onEnd) onEnd();
}

void FormManager::buryLater(std::unique_ptr<Form> form) {
    graveyard_.push_back(std::move(form));
    postToUiThread([this, alive = std::weak_ptr<bool>(alive_)] {
        if (auto a = alive.lock(); a && *a) graveyard_.clear();
    });
}

}  // namespace tovrin::ui
