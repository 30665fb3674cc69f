// The one place of the Windows program that builds the real services and starts the main
// window: the system's registry, processes, plugins and dialogs.

#include "app/forms.h"
#include "platform/files/app_location.h"
#include "platform/plugins/plugin_loader.h"
#include "platform/processes/process_killer.h"
#include "platform/processes/process_runner.h"
#include "platform/processes/process_starter.h"
#include "platform/registry/registry_win32.h"
#include "ui/form_manager.h"
#include "ui/services.h"
#include "ui/win32/native.h"
#include "ui/win32/standard_dialogs.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // COM (the folder picker, the picture codecs, the accessibility layer) starts on this
    // thread when first needed, not here.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    // Made on this thread before any other thread can hand it a task.
    tovrin::ui::win32::uiWindow();

    using namespace tovrin;
    const platform::AppLocation location = platform::currentApplication();
    ui::Win32StandardDialogs dialogs;
    ui::FormManager forms;
    platform::WindowsProcessStarter starter(location.folder);
    platform::WindowsProcessKiller killer;
    platform::WindowsRegistry registry;
    platform::WindowsPluginLoader plugins(location.folder);
    platform::WindowsProcessRunner runner(location.folder);
    ui::Services services{dialogs,           forms,   starter, killer, registry, location.folder,
                          location.baseName, plugins, runner};

    // Windows are hidden and shown again as the user moves between them; only "Quitter"
    // and the main window's close box end the program.
    forms.onEnd = [] { PostQuitMessage(0); };
    registerForms(forms, services);

    forms.Show(ui::FormId::Form1);
    return ui::win32::runMessageLoop();
}
