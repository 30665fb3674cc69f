#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tovrin::ui {

class Form;

// SettingsWindow: the program's own window for an emulator's video settings, opened over
// Form5 by "Configurer" when the emulator has no settings dialog of its own.
enum class FormId { Form1, Form2, Form3, Form4, Form5, Dialog, frmAbout, SettingsWindow };
enum class UnloadMode { Code, CloseBox };

// Knows every window of the program by name, loads it on first show, and unloads it
// (the next show loads it anew, with its controls as designed). Windows refer to each
// other only through it, so no window folder depends on another.
class FormManager {
public:
    using Factory = std::function<std::unique_ptr<Form>(FormManager&)>;

    FormManager();
    ~FormManager();
    FormManager(const FormManager&) = delete;
    FormManager& operator=(const FormManager&) = delete;

    // An empty factory takes the form back out: it can no longer be loaded.
    void Register(FormId id, Factory factory);

    // Loads the form when it is not loaded (running its Form_Load) and returns it.
    Form& Load(FormId id);
    void Show(FormId id);
    void Hide(FormId id);
    void Unload(FormId id, UnloadMode mode = UnloadMode::Code);
    bool IsLoaded(FormId id) const;
    Form* Find(FormId id) const;
    template <class T>
    T* Get(FormId id) const {
        return dynamic_cast<T*>(Find(id));
    }

    // Ends the program at once, whatever is open.
    void End();
    // What End does; the program quits the event loop, tests record it.
    std::function<void()> onEnd;

private:
    Form& create(FormId id);
    void buryLater(std::unique_ptr<Form> form);

    std::map<FormId, Factory> factories_;
    std::map<FormId, std::unique_ptr<Form>> loaded_;
    // Unloaded forms die after the event that unloaded them has returned: the unload
    // often comes from one of their own handlers.
    std::vector<std::unique_ptr<Form>> graveyard_;
    std::shared_ptr<bool> alive_;
};

}  // namespace tovrin::ui
