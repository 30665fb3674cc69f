#include "ui/qt/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/qt/convert.h"

namespace tovrin::ui {

bool installFrenchQtTranslations(const std::string& applicationFolder) {
    const QLocale french(QLocale::French, QLocale::France);
    const QStringList folders{QDir(toQ(applicationFolder)).filePath(QStringLiteral("translations")),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    // "qt_fr" gathers the catalogues of every Qt module; "qtbase_fr" alone is enough
    // for the widgets we use, should a system carry only that one.
    for (const QString& name : {QStringLiteral("qt"), QStringLiteral("qtbase")}) {
        for (const QString& folder : folders) {
            auto* translator = new QTranslator(QCoreApplication::instance());
            if (translator->load(french, name, QStringLiteral("_"), folder)) {
                QCoreApplication::installTranslator(translator);
                return true;
            }
            delete translator;
        }
    }
    return false;
}

}  // namespace tovrin::ui
