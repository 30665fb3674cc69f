// The one place that builds the real services and starts the main window.

#include <QApplication>
#include <QIcon>

#include "app/forms.h"
#include "platform/files/app_location.h"
#include "platform/plugins/plugin_loader.h"
#include "platform/processes/process_killer.h"
#include "platform/processes/process_runner.h"
#include "platform/processes/process_starter.h"
#include "platform/registry/registry_store.h"
#include "ui/form_manager.h"
#include "ui/qt/art.h"
#include "ui/qt/standard_dialogs.h"
#include "ui/qt/translations.h"
#include "ui/services.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Windows are hidden and shown again as the user moves between them; only "Quitter"
    // and the main window's close box end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(tovrin::ui::artIcon(QStringLiteral(":/art/icon.png")));

    using namespace tovrin;
    const platform::AppLocation location = platform::currentApplication();
    ui::installFrenchQtTranslations(location.folder);
    ui::QtStandardDialogs dialogs;
    ui::FormManager forms;
    platform::PosixProcessStarter starter(location.folder);
    platform::PosixProcessKiller killer;
    platform::RegistryStore registry;
    platform::DlopenPluginLoader plugins(location.folder);
    platform::PosixProcessRunner runner(location.folder);
    ui::Services services{dialogs,         forms,   starter, killer, registry, location.folder,
                          location.baseName, plugins, runner};

    forms.onEnd = [] { QApplication::quit(); };
    registerForms(forms, services);

    forms.Show(ui::FormId::Form1);
    return QApplication::exec();
}
