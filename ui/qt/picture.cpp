#include "ui/picture.h"

#include <QCursor>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

#include "ui/qt/art.h"
#include "ui/qt/click_filter.h"
#include "ui/qt/convert.h"
#include "ui/qt/native.h"

namespace tovrin::ui {

namespace {

QLabel* label(QWidget* w) {
    return static_cast<QLabel*>(w);
}

// Decodes straight to the size the picture is shown at: a JPEG reader then scales while
// decoding, which keeps a 4000x3000 screenshot as quick to show as a small one.
QImage readAt(const QString& path, QSize size, qreal ratio) {
    if (ratio <= 1) {
        if (QImage raw = rawArt(path, size); !raw.isNull()) return raw;
    }
    // The program's own artwork comes drawn twice as large too, for high-density screens.
    QString chosen = path;
    if (ratio > 1 && path.startsWith(u':')) {
        const qsizetype dot = path.lastIndexOf(u'.');
        const QString large = path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
        if (QFile::exists(large)) chosen = large;
    }
    // The reader would try the name with each picture format's extension added, and look
    // for every format's reader to do so: a missing screenshot is known without that.
    if (!QFile::exists(chosen)) return {};
    QImageReader reader(chosen);
    reader.setAutoTransform(true);
    if (!size.isEmpty()) reader.setScaledSize(size * ratio);
    QImage image = reader.read();
    image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace

Picture::Picture(Form& owner) : Control(owner, Impl{new QLabel}) {
    auto* l = label(widget());
    l->setScaledContents(true);
    l->setFocusPolicy(Qt::NoFocus);
    new ClickFilter(l, onClick, onDblClick);
}

bool Picture::LoadPicture(const std::string& path) {
    auto* l = label(widget());
    if (path.empty()) {
        l->clear();
        path_.clear();
        return true;
    }
    const QImage image = readAt(toQ(path), l->size(), l->devicePixelRatioF());
    if (image.isNull()) return false;
    l->setPixmap(QPixmap::fromImage(image));
    path_ = path;
    return true;
}

bool Picture::hasPicture() const {
    const QPixmap pixmap = label(widget())->pixmap();
    return !pixmap.isNull();
}

void Picture::setMousePointer(const std::string& path, int hotX, int hotY) {
    const QImage image = readAt(toQ(path), QSize(32, 32), widget()->devicePixelRatioF());
    if (!image.isNull()) widget()->setCursor(QCursor(QPixmap::fromImage(image), hotX, hotY));
}

}  // namespace tovrin::ui
