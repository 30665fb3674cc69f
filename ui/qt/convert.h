#pragma once

// Conversions between the layer's own types and Qt's, for the Qt implementation only.

#include <QColor>
#include <QFont>
#include <QString>
#include <string>

#include "ui/style.h"

namespace tovrin::ui {

inline QString toQ(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
inline std::string fromQ(const QString& s) {
    return s.toUtf8().toStdString();
}
inline QColor toQ(Color c) {
    return QColor(c.r, c.g, c.b);
}
QFont toQ(const Font& f);

}  // namespace tovrin::ui
