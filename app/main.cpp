// The one place that builds the real services and starts the main window.

#include <QApplication>
#include <QIcon>

#include "add_game/form4.h"
#include "main_window/form1.h"
#include "main_window/frm_about.h"
#include "platform/files/app_location.h"
#include "platform/plugins/plugin_loader.h"
#include "platform/processes/process_killer.h"
#include "platform/processes/process_runner.h"
#include "platform/processes/process_starter.h"
#include "platform/processes/sleeper.h"
#include "platform/registry/registry_store.h"
#include "setup_wizard/dialog.h"
#include "setup_wizard/form2.h"
#include "setup_wizard/form3.h"
#include "ui/form_manager.h"
#include "ui/qt_dialogs.h"
#include "ui/qt_translations.h"
#include "ui/services.h"
#include "video_config/form5.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Windows are hidden and shown again as the user moves between them; only "Quitter"
    // and the main window's close box end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/art/icon.svg")));

    using namespace tovrin;
    const platform::AppLocation location = platform::currentApplication();
    ui::installFrenchQtTranslations(location.folder);
    ui::QtDialogs dialogs;
    ui::FormManager forms;
    platform::PosixProcessStarter starter(location.folder);
    platform::PosixProcessKiller killer;
    platform::RegistryStore registry;
    platform::RealSleeper sleeper;
    platform::DlopenPluginLoader plugins(location.folder);
    platform::PosixProcessRunner runner(location.folder);
    ui::Services services{dialogs, forms,           starter,           killer,  registry,
                          sleeper, location.folder, location.baseName, plugins, runner};

    forms.onEnd = [] { QApplication::quit(); };
    forms.Register(ui::FormId::Form1,
                   [&](ui::FormManager&) { return std::make_unique<Form1>(services); });
    forms.Register(ui::FormId::Dialog,
                   [&](ui::FormManager&) { return std::make_unique<Dialog>(services); });
    forms.Register(ui::FormId::Form2,
                   [&](ui::FormManager&) { return std::make_unique<Form2>(services); });
    forms.Register(ui::FormId::Form3,
                   [&](ui::FormManager&) { return std::make_unique<Form3>(services); });
    forms.Register(ui::FormId::Form5,
                   [&](ui::FormManager&) { return std::make_unique<Form5>(services); });
    forms.Register(ui::FormId::Form4,
                   [&](ui::FormManager&) { return std::make_unique<Form4>(services); });
    forms.Register(ui::FormId::frmAbout,
                   [&](ui::FormManager&) { return std::make_unique<frmAbout>(services); });

    forms.Show(ui::FormId::Form1);
    return QApplication::exec();
}
