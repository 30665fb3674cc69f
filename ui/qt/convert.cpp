#include "ui/qt/convert.h"

namespace tovrin::ui {

QFont toQ(const Font& f) {
    QFont font;
    // "MS Sans Serif" is not on Linux desktops; a condensed sans-serif keeps its narrow
    // width, so captions fit the boxes they were designed for.
    font.setFamilies({toQ(f.family), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")});
    font.setPointSizeF(f.points);
    font.setBold(f.bold);
    return font;
}

}  // namespace tovrin::ui
