// The project's own GPU plugin. It stands in for the six PSEmu Pro video plugins the
// launcher offers: the same library is installed under each of their file names, and
// each copy keeps its settings under the registry key that its name has in the plugin
// table, as the real plugin of that name would.

#include <dlfcn.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "emulator/plugin_table.h"
#include "platform/files/utf8_path.h"
#include "platform/registry/registry_store.h"
#include "tools/gpu_plugin/plugin_settings.h"

#define GPU_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// PSEmu Pro's library types; a video plugin is a GPU.
constexpr unsigned long kLibTypeGpu = 2;
constexpr unsigned long kVersion = 1, kRevision = 0, kBuild = 0;
constexpr const char* kFallbackName = "Tovrin GPU";
constexpr const char* kTitle = "Réglages du plugin vidéo";

struct Resolution {
    std::uint32_t x, y;
};
constexpr std::array<Resolution, 5> kResolutions{
    {{640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {1600, 1200}}};
constexpr std::array<const char*, 3> kFilters{"Aucun", "Standard", "Étendu"};

QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Which copy of the library this is: the file it was loaded from.
const tovrin::emulator::GpuPlugin* thisPlugin() {
    static const int anchor = 0;
    Dl_info info{};
    if (::dladdr(&anchor, &info) == 0 || !info.dli_fname) return nullptr;
    return tovrin::emulator::pluginByLibraryName(
        tovrin::platform::utf8Of(tovrin::platform::pathFromUtf8(info.dli_fname).filename()));
}

class SettingsDialog : public QDialog {
public:
    SettingsDialog(const tovrin::emulator::GpuPlugin& plugin,
                   tovrin::platform::RegistryStore& store)
        : QDialog(QApplication::activeWindow()), plugin_(plugin), store_(store) {
        setWindowTitle(QString::fromUtf8(kTitle) + " : " + q(plugin.displayName));
        setModal(true);

        resolution_ = new QComboBox(this);
        resolution_->setObjectName("resolution");
        for (const Resolution& r : kResolutions)
            resolution_->addItem(QString("%1 × %2").arg(r.x).arg(r.y), QList<QVariant>{r.x, r.y});
        resolution_->setAccessibleName(QString::fromUtf8("Résolution"));
        // Created in the order the keyboard goes through them, top to bottom.
        filtering_ = new QComboBox(this);
        filtering_->setObjectName("filtering");
        filtering_->setAccessibleName(QString::fromUtf8("Filtrage des textures"));
        for (const char* name : kFilters) filtering_->addItem(QString::fromUtf8(name));
        fullScreen_ = new QCheckBox(QString::fromUtf8("&Plein écran"), this);
        fullScreen_->setObjectName("fullScreen");
        frameLimit_ =
            new QCheckBox(QString::fromUtf8("&Limiter le nombre d'images par seconde"), this);
        frameLimit_->setObjectName("frameLimit");

        auto* form = new QFormLayout;
        form->addRow(QString::fromUtf8("&Résolution :"), resolution_);
        form->addRow(QString::fromUtf8("&Filtrage des textures :"), filtering_);
        form->addRow(fullScreen_);
        form->addRow(frameLimit_);

        auto* ok = new QPushButton("OK", this);
        ok->setObjectName("ok");
        ok->setDefault(true);
        auto* cancel = new QPushButton("Annuler", this);
        cancel->setObjectName("cancel");
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addLayout(buttons);

        connect(ok, &QPushButton::clicked, this, [this] { save(); });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        show(tovrin::gpu::loadSettings(store_, std::string(plugin_.registryKey)));
    }

private:
    void show(const tovrin::gpu::Settings& s) {
        int row = resolution_->findData(QList<QVariant>{s.resX, s.resY});
        // A size set elsewhere is kept and offered as it is.
        if (row < 0) {
            resolution_->addItem(QString("%1 × %2").arg(s.resX).arg(s.resY),
                                 QList<QVariant>{s.resX, s.resY});
            row = resolution_->count() - 1;
        }
        resolution_->setCurrentIndex(row);
        fullScreen_->setChecked(s.fullScreen);
        filtering_->setCurrentIndex(s.filtering < kFilters.size() ? static_cast<int>(s.filtering)
                                                                  : 0);
        frameLimit_->setChecked(s.frameLimit);
    }

    tovrin::gpu::Settings chosen() const {
        tovrin::gpu::Settings s;
        const QList<QVariant> size = resolution_->currentData().toList();
        s.resX = size.value(0).toUInt();
        s.resY = size.value(1).toUInt();
        s.fullScreen = fullScreen_->isChecked();
        s.filtering = static_cast<std::uint32_t>(filtering_->currentIndex());
        s.frameLimit = frameLimit_->isChecked();
        return s;
    }

    void save() {
        std::string error;
        if (tovrin::gpu::saveSettings(store_, std::string(plugin_.registryKey), chosen(), &error)) {
            accept();
            return;
        }
        // The dialog stays open with the user's choices, to try again or cancel.
        QMessageBox::critical(this, windowTitle(),
                              QString::fromUtf8("Les réglages n'ont pas pu être enregistrés :\n") +
                                  QString::fromStdString(error));
    }

    const tovrin::emulator::GpuPlugin& plugin_;
    tovrin::platform::RegistryStore& store_;
    QComboBox* resolution_;
    QCheckBox* fullScreen_;
    QComboBox* filtering_;
    QCheckBox* frameLimit_;
};

}  // namespace

GPU_EXPORT const char* PSEgetLibName() {
    const auto* plugin = thisPlugin();
    static const std::string name = plugin ? std::string(plugin->displayName) : kFallbackName;
    return name.c_str();
}

GPU_EXPORT unsigned long PSEgetLibType() {
    return kLibTypeGpu;
}

GPU_EXPORT unsigned long PSEgetLibVersion() {
    return kVersion << 16 | kRevision << 8 | kBuild;
}

GPU_EXPORT long GPUtest() {
    return 0;
}

GPU_EXPORT long GPUconfigure() {
    // A host without a window system of Qt's cannot show the dialog.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return -1;
    const auto* plugin = thisPlugin();
    if (!plugin) {
        QMessageBox::critical(QApplication::activeWindow(), QString::fromUtf8(kTitle),
                              QString::fromUtf8("Ce plugin ne reconnaît pas son nom de fichier : "
                                                "ses réglages ne peuvent pas être enregistrés."));
        return -1;
    }
    tovrin::platform::RegistryStore store;
    SettingsDialog dialog(*plugin, store);
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
