// The project's own GPU plugin as the program loads it: one copy under each library
// name of the plugin table, the PSEmu Pro queries, and its settings dialog keeping its
// values under the key its name stands for.

#include <dlfcn.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "emulator/plugin_table.h"
#include "platform/plugins/plugin_loader.h"
#include "platform/registry/registry_store.h"
#include "tests/support/form5_harness.h"

using namespace tovrin;
namespace fs = std::filesystem;
using platform::RegValue;

namespace {

// The four controls of the plugin's dialog that the tests set through choose and read back through
// shown. Apart from resolution, the defaults are what a fresh install shows.
struct Choice {
    int resolution = -1;  // row of the resolution box; -1 leaves it
    bool fullScreen = false;
    int filtering = 0;
    bool frameLimit = true;
};

// What the dialog shows, in the terms of Choice.
Choice shown(QWidget* dialog) {
    // Each control is looked up by its object name, so the dialog must have all four children
    // under these names.
    Choice c;
    c.resolution = dialog->findChild<QComboBox*>("resolution")->currentIndex();
    c.fullScreen = dialog->findChild<QCheckBox*>("fullScreen")->isChecked();
    c.filtering = dialog->findChild<QComboBox*>("filtering")->currentIndex();
    c.frameLimit = dialog->findChild<QCheckBox*>("frameLimit")->isChecked();
    return c;
}

// Check boxes are clicked only when their state differs from the wanted one, so they change the
// way a user's click would change them. The two combo boxes have their index set directly.
void choose(QWidget* dialog, const Choice& c) {
    // A negative row leaves the box as the plugin filled it, which lets a test keep a value the
    // plugin offered.
    if (c.resolution >= 0)
        dialog->findChild<QComboBox*>("resolution")->setCurrentIndex(c.resolution);
    // Each pair holds a check box's object name and the state it should end in.
    for (auto [name, wanted] :
         {std::pair{"fullScreen", c.fullScreen}, {"frameLimit", c.frameLimit}}) {
        auto* box = dialog->findChild<QCheckBox*>(name);
        // The click lands 5 pixels in from the box's top-left corner, not at QTest's default
        // point, the widget's centre.
        if (box->isChecked() != wanted) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    }
    // Filtering is set even when the wanted row is 0, unlike resolution.
    dialog->findChild<QComboBox*>("filtering")->setCurrentIndex(c.filtering);
}

// Looks up the push button by its object name, such as "ok" or "cancel", and clicks it with the
// left button.
void press(QWidget* dialog, const char* button) {
    QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
}

}  // namespace

class GpuPluginTest : public QObject {
    Q_OBJECT

private:
    // One temporary folder for the whole test object. XDG_CONFIG_HOME points into it, so the
    // plugin's registry ends up under tovrin/registry inside it.
    QTemporaryDir dir_;
    std::string registryRoot() const { return dir_.path().toStdString() + "/tovrin/registry"; }

private slots:
    // Qt Test runs init before every test function. Removing the tovrin folder gives each test a
    // fresh install, while the temporary folder itself stays.
    void init() {
        QVERIFY(dir_.isValid());
        fs::remove_all(dir_.path().toStdString() + "/tovrin");
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
    }

    // Adds one data row for each entry of the plugin table, named after its library name, so a
    // failure reports which copy failed.
    void everyRow_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(emulator::kGpuPlugins.size()); ++i)
            QTest::newRow(std::string(emulator::kGpuPlugins[i].libraryName).c_str()) << i;
    }

    // Installed under the row's name, it answers the queries and keeps what its dialog
    // chose under the row's key, and nowhere else.
    void everyRow() {
        // The index refers both to the entry in kGpuPlugins and to pluginAt, so both must list the
        // plugins in the same order.
        QFETCH(int, index);
        const emulator::GpuPlugin& row = *emulator::pluginAt(index);
        const std::string file = TOVRIN_PLUGINS_DIR "/" + std::string(row.libraryName);
        // The file is checked first so that a missing build output reports its own path.
        QVERIFY2(fs::is_regular_file(file), file.c_str());

        // RTLD_NOW resolves every symbol at load time. RTLD_LOCAL keeps the copy's symbols out of
        // the global scope, so each entry point found below comes through this handle only.
        void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        // On failure, dlerror supplies the loader's reason as the message.
        QVERIFY2(handle, ::dlerror());
        using Name = const char* (*)();
        using Number = unsigned long (*)();
        // The name the library reports about itself must be the display name in the table.
        QCOMPARE(reinterpret_cast<Name>(::dlsym(handle, "PSEgetLibName"))(),
                 std::string(row.displayName));
        QCOMPARE(reinterpret_cast<Number>(::dlsym(handle, "PSEgetLibType"))(), 2ul);
        // Only the bits above the low 16 are compared, so the lower part of the version may be
        // anything.
        QCOMPARE(reinterpret_cast<Number>(::dlsym(handle, "PSEgetLibVersion"))() >> 16, 1ul);

        // The loader is rooted at the folder above the plugins folder, so relative library paths
        // such as "plugins/gpuPeteOpenGL2.dll" resolve against it.
        platform::DlopenPluginLoader loader(fs::path(TOVRIN_PLUGINS_DIR).parent_path().string());
        Choice before;
        QString title;
        // Set up before GPUconfigure is called. It records what the dialog showed and its title,
        // then sets row 2, full screen, filtering 2 and frame limit off, and confirms with OK.
        testing::onNextModal([&](QWidget* dialog) {
            before = shown(dialog);
            title = dialog->windowTitle();
            choose(dialog, Choice{2, true, 2, false});
            press(dialog, "ok");
        });
        const platform::PluginCall call = loader.call(std::string(row.libraryPath), "GPUconfigure");
        // Called means the entry point was found and run. The values checked below come from what
        // that run stored.
        QCOMPARE(call.outcome, platform::PluginCall::Outcome::Called);

        // A fresh install starts from 640 x 480, windowed, no filtering, frame limit on.
        QCOMPARE(before.resolution, 0);
        QVERIFY(!before.fullScreen);
        QCOMPARE(before.filtering, 0);
        QVERIFY(before.frameLimit);
        // The dialog's title must name the plugin as its table row does.
        QVERIFY2(title.contains(QString::fromUtf8(row.displayName.data(), row.displayName.size())),
                 qPrintable(title));

        // Opened only after the call has returned, so it reads what the plugin stored.
        platform::RegistryStore store(registryRoot());
        const std::string key(row.registryKey);
        // Resolution row 2 is expected to be stored as 1024 × 768. Full screen and the frame limit
        // are stored as 1 and 0, and filtering as its row number.
        QCOMPARE(store.read(key, "ResX"), RegValue::fromDword(1024));
        QCOMPARE(store.read(key, "ResY"), RegValue::fromDword(768));
        QCOMPARE(store.read(key, "FullScreen"), RegValue::fromDword(1));
        QCOMPARE(store.read(key, "Filtering"), RegValue::fromDword(2));
        QCOMPARE(store.read(key, "FrameLimit"), RegValue::fromDword(0));
        // Rows that share this row's key are skipped, so this check only covers plugins whose key
        // differs.
        for (const emulator::GpuPlugin& other : emulator::kGpuPlugins)
            if (other.registryKey != row.registryKey)
                QVERIFY(!store.keyExists(std::string(other.registryKey)));
        ::dlclose(handle);
    }

    // The first call saves row 3, full screen, filtering 1 and frame limit on. The second call
    // must show those values again, and its changes followed by Cancel must leave the store as the
    // first call left it.
    void savedValuesAreShownAgainAndCancelKeepsThem() {
        platform::DlopenPluginLoader loader(fs::path(TOVRIN_PLUGINS_DIR).parent_path().string());
        const std::string library = "plugins/gpuPeteOpenGL2.dll";
        testing::onNextModal([](QWidget* d) {
            choose(d, Choice{3, true, 1, true});
            press(d, "ok");
        });
        // This first call's outcome is not checked. The values that the second dialog shows are
        // what test it.
        loader.call(library, "GPUconfigure");

        Choice again;
        testing::onNextModal([&](QWidget* d) {
            again = shown(d);
            // Every control is changed before Cancel, so a cancel that stored anything would show
            // up in the reads below.
            choose(d, Choice{0, false, 0, false});
            press(d, "cancel");
        });
        loader.call(library, "GPUconfigure");
        QCOMPARE(again.resolution, 3);
        QVERIFY(again.fullScreen);
        QCOMPARE(again.filtering, 1);
        QVERIFY(again.frameLimit);

        platform::RegistryStore store(registryRoot());
        const std::string key = "HKCU\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteOpenGL2";
        // 1280 is the width that resolution row 3 stores. It survives the cancelled dialog.
        QCOMPARE(store.read(key, "ResX"), RegValue::fromDword(1280));
        QCOMPARE(store.read(key, "FullScreen"), RegValue::fromDword(1));
    }

    // A cancel on a fresh install must not even create the store's file for the current-user hive.
    void cancelOnAFreshInstallWritesNothing() {
        platform::DlopenPluginLoader loader(fs::path(TOVRIN_PLUGINS_DIR).parent_path().string());
        testing::onNextModal([](QWidget* d) { press(d, "cancel"); });
        loader.call("plugins/gpuPeteD3D.dll", "GPUconfigure");
        QVERIFY(!fs::exists(registryRoot() + "/HKEY_CURRENT_USER.reg"));
    }

    // A size written by hand, or by another plugin, is offered as it is and kept.
    void aResolutionOutsideTheListIsKept() {
        // Values are written straight into the store, before the plugin opens its dialog. This
        // setValue also creates the registry folder under the clean XDG_CONFIG_HOME.
        platform::RegistryStore store(registryRoot());
        const std::string key = "HKCU\\Software\\Vision Thing\\PSEmu Pro\\GPU\\PeteTNT";
        QVERIFY(store.setValue(key, "ResX", RegValue::fromDword(720)));
        QVERIFY(store.setValue(key, "ResY", RegValue::fromDword(576)));
        platform::DlopenPluginLoader loader(fs::path(TOVRIN_PLUGINS_DIR).parent_path().string());
        QString text;
        testing::onNextModal([&](QWidget* d) {
            // The text is read before OK, so it shows what the dialog offered for a size that is
            // not among its rows.
            text = d->findChild<QComboBox*>("resolution")->currentText();
            press(d, "ok");
        });
        loader.call("plugins/gpuPeteOpenGL.dll", "GPUconfigure");
        // The separator is the multiplication sign, not the letter x. The same is true of every
        // resolution text these tests compare.
        QCOMPARE(text, QString("720 × 576"));
        // OK with the unlisted size still selected writes it back unchanged.
        QCOMPARE(store.read(key, "ResX"), RegValue::fromDword(720));
        QCOMPARE(store.read(key, "ResY"), RegValue::fromDword(576));
    }

    // The store cannot be written: the plugin says so and keeps its dialog open.
    void aFailedSaveKeepsTheDialogOpen() {
        // A plain file is created where the tovrin folder should go, so the store cannot create
        // its registry folder beneath it.
        const std::string blocked = dir_.path().toStdString() + "/tovrin";
        testing::writeFile(blocked, "a file where the registry folder should be");
        platform::DlopenPluginLoader loader(fs::path(TOVRIN_PLUGINS_DIR).parent_path().string());
        QString message;
        bool stillOpen = false;
        testing::onNextModal([&](QWidget* dialog) {
            // Set up from inside the dialog's handler, for the message box that pressing OK raises
            // over the dialog. The box's text is kept, and the box is accepted.
            testing::onNextModal(
                [&](QWidget* box) {
                    message = static_cast<QMessageBox*>(box)->text();
                    static_cast<QMessageBox*>(box)->accept();
                },
                dialog);
            press(dialog, "ok");
            // Read right after OK, once the message box has been accepted. A plugin that closed
            // its dialog on a failed save would make this false.
            stillOpen = dialog->isVisible();
            // Cancel is needed here so that the dialog closes and loader.call returns.
            press(dialog, "cancel");
        });
        loader.call("plugins/gpuPeopsSoft.dll", "GPUconfigure");
        // Only a fragment of the French message is checked. The full text is printed on failure.
        QVERIFY2(message.contains("n'ont pas pu être enregistrés"), qPrintable(message));
        QVERIFY(stillOpen);
        fs::remove(blocked);
    }

    // What a screen reader announces in the plugin's dialog.
    void dialogControlsHaveNames() {
        platform::DlopenPluginLoader loader(fs::path(TOVRIN_PLUGINS_DIR).parent_path().string());
        QStringList unnamed;
        testing::onNextModal([&](QWidget* d) {
            for (QWidget* w : d->findChildren<QWidget*>()) {
                // Skipped: widgets whose focus policy is Qt::NoFocus (value 0), which a user
                // cannot reach, and labels.
                if (!w->focusPolicy() || qobject_cast<QLabel*>(w)) continue;
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
                // Widgets without an accessible interface are not counted. Object names are
                // collected, so a failure lists the controls that have no name.
                if (a && a->text(QAccessible::Name).isEmpty()) unnamed << w->objectName();
            }
            press(d, "cancel");
        });
        loader.call("plugins/gpuPeopsSoft114.dll", "GPUconfigure");
        QCOMPARE(unnamed, QStringList{});
    }
};

// Creates the Qt application and runs each private slot in turn, with init before each one.
QTEST_MAIN(GpuPluginTest)
#include "gpu_plugin_test.moc"
