#include "ui/qt/standard_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

#include "ui/qt/convert.h"

namespace tovrin::ui {

namespace {
QWidget* activeWindow() {
    return QApplication::activeWindow();
}

// The folder picker opens on the user's desktop, as the Windows one does; a home with no
// desktop folder opens on the home folder itself.
QString folderPickerStart() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return !desktop.isEmpty() && QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}
}  // namespace

std::string qtFileFilter(const std::string& filter) {
    const QStringList parts = toQ(filter).split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        // Files from Windows often carry upper-case extensions; offer both spellings.
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            patterns << p.trimmed();
            if (p.trimmed() != p.trimmed().toUpper()) patterns << p.trimmed().toUpper();
        }
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return fromQ(out.join(QStringLiteral(";;")));
}

void QtStandardDialogs::MsgBox(const std::string& text, MsgIcon icon, const std::string& title) {
    QMessageBox box(activeWindow());
    box.setText(toQ(text));
    box.setWindowTitle(toQ(title));
    switch (icon) {
        case MsgIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MsgIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

std::optional<std::string> QtStandardDialogs::ShowOpen(const std::string& filter,
                                               const std::string& current) {
    const QString start = current.empty() ? QString() : QFileInfo(toQ(current)).absolutePath();
    // The forms' labels already name their patterns; Qt's list after them would say it
    // twice, upper-case spellings included.
    const QString chosen =
        QFileDialog::getOpenFileName(activeWindow(), QString(), start, toQ(qtFileFilter(filter)),
                                     nullptr, QFileDialog::HideNameFilterDetails);
    if (chosen.isEmpty()) return std::nullopt;
    return fromQ(chosen);
}

std::optional<std::string> QtStandardDialogs::BrowseForFolder(const std::string& title) {
    const QString chosen =
        QFileDialog::getExistingDirectory(activeWindow(), toQ(title), folderPickerStart());
    if (chosen.isEmpty()) return std::nullopt;
    return fromQ(chosen);
}

}  // namespace tovrin::ui
