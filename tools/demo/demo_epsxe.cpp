// Stands in for the emulator in the demo folder: a window that says which CD image it was
// asked to load and which video plugin, with which settings, it finds in the registry
// store, so a newcomer sees the launch and the video profiles work without owning ePSXe.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "emulator/commands.h"
#include "emulator/plugin_table.h"
#include "platform/registry/registry_store.h"
#include "tools/gpu_plugin/plugin_settings.h"

namespace {

// The std::string holds UTF-8, and QString::fromStdString decodes it as UTF-8, so accented names
// survive.
QString fromUtf8(const std::string& s) {
    return QString::fromStdString(s);
}

// Takes the argument right after -loadiso, or an empty string when the flag is absent or last: for
// {"epsxe.exe", "-loadiso", "a.iso"} the flag is at 1 and 2 < 3 gives "a.iso"; with the name
// missing, 2 < 2 fails.
QString imageAsked(const QStringList& args) {
    const qsizetype at = args.indexOf(QStringLiteral("-loadiso"));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

QString yesNo(bool b) {
    return b ? QStringLiteral("oui") : QStringLiteral("non");
}

// Codes 0 to 2 match the settings dialog's three filters; any other stored number is shown as its
// digits, so 7 reads "7" rather than a wrong name.
QString filteringText(std::uint32_t f) {
    switch (f) {
        case 0:
            return QStringLiteral("aucun");
        case 1:
            return QStringLiteral("standard");
        case 2:
            return QStringLiteral("étendu");
        default:
            return QString::number(f);
    }
}

// Values can be selected by mouse and keyboard, to copy a path, and word wrap keeps a long path
// from widening the window. The label has no parent until the form takes it.
QLabel* selectable(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    return label;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    using namespace tovrin;

    const QString image = imageAsked(QApplication::arguments());
    const platform::RegistryStore store;
    const auto pluginValue = store.read(emulator::kEmulatorConfigKey, emulator::kVideoPluginName);
    // A missing value, or one that is not a string, gives an empty name, shown below as none in
    // the registry.
    const std::string pluginName = pluginValue ? pluginValue->asString().value_or("") : "";
    const emulator::GpuPlugin* plugin = emulator::pluginByLibraryName(pluginName);

    QDialog window;
    window.setWindowTitle(QStringLiteral("ePSXe (émulateur de démonstration)"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Image CD demandée :"),
                 selectable(image.isEmpty() ? QStringLiteral("(aucune)") : image));
    form->addRow(QStringLiteral("Fichier :"),
                 selectable(image.isEmpty()            ? QStringLiteral("-")
                            : QFileInfo::exists(image) ? QStringLiteral("présent")
                                                       : QStringLiteral("introuvable")));
    form->addRow(QStringLiteral("Greffon vidéo :"),
                 selectable(pluginName.empty() ? QStringLiteral("(aucun dans le registre)")
                                               : fromUtf8(pluginName)));
    // The settings rows appear only when the name maps to an entry of the plugin table; otherwise
    // the window stops at the plugin's file name.
    if (plugin) {
        const gpu::Settings s = gpu::loadSettings(store, std::string(plugin->registryKey));
        form->addRow(QStringLiteral("Nom du greffon :"),
                     selectable(fromUtf8(std::string(plugin->displayName))));
        form->addRow(QStringLiteral("Résolution :"),
                     selectable(QStringLiteral("%1 × %2").arg(s.resX).arg(s.resY)));
        form->addRow(QStringLiteral("Plein écran :"), selectable(yesNo(s.fullScreen)));
        form->addRow(QStringLiteral("Filtrage :"), selectable(filteringText(s.filtering)));
        form->addRow(QStringLiteral("Limite d'images :"), selectable(yesNo(s.frameLimit)));
    }
    // Each value carries its caption's name for screen readers.
    for (int row = 0; row < form->rowCount(); ++row) {
        auto* caption = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        auto* value = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
        // chopped(2) drops the caption's trailing space and colon, so "Résolution :" names its
        // value "Résolution".
        if (caption && value) value->setAccessibleName(caption->text().chopped(2));
    }
    auto* buttons = new QDialogButtonBox;
    QPushButton* close =
        buttons->addButton(QStringLiteral("&Fermer"), QDialogButtonBox::AcceptRole);
    close->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);

    // Built with the window as parent, this layout is installed on it and hands the form's and
    // box's widgets to the window.
    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(form);
    layout->addWidget(buttons);
    window.setMinimumWidth(480);
    close->setFocus();
    // Enter and Escape both close it, as a dialog's default and cancel keys.
    window.exec();
    // The exit status is 0 however the window was closed.
    return 0;
}
