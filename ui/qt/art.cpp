/*
 * Reads artwork from raw pixels kept in a resource next to the PNG. rawArt returns a null image
 * for anything it cannot use, and artIcon then falls back to decoding the picture file itself.
 */
#include "ui/qt/art.h"

#include <QPixmap>
#include <QResource>
#include <cstring>

namespace tovrin::ui {

QImage rawArt(const QString& path, QSize size) {
    if (!path.startsWith(QStringLiteral(":/art/")) || !path.endsWith(QStringLiteral(".png")))
        return {};
    // For ":/art/x.png" the raw file is ":/art/x.argb"; it must be stored uncompressed so that
    // data() points straight at the pixels.
    const QResource raw(path.left(path.size() - 4) + QStringLiteral(".argb"));
    constexpr qint64 kHeader = 3 * sizeof(quint32);
    if (!raw.isValid() || raw.compressionAlgorithm() != QResource::NoCompression ||
        raw.size() < kHeader)
        return {};
    quint32 header[3];
    // The header holds width, height and QImage format as three native quint32 values.
    std::memcpy(header, raw.data(), sizeof header);
    const auto format = QImage::Format(header[2]);
    // A 2×3 image needs 12 + 2·3·4 = 36 bytes; any other size is refused.
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        raw.size() != kHeader + qint64(header[0]) * header[1] * 4)
        return {};
    const uchar* pixels = raw.data() + kHeader;
    QImage image(pixels, int(header[0]), int(header[1]), int(header[0]) * 4, format);
    // Rows must start on a four-byte boundary; elsewhere the image gets its own copy.
    if (reinterpret_cast<quintptr>(pixels) % 4 != 0) image = image.copy();
    if (!size.isEmpty() && image.size() != size)
        return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QIcon artIcon(const QString& path) {
    const QImage raw = rawArt(path, {});
    return raw.isNull() ? QIcon(path) : QIcon(QPixmap::fromImage(raw));
}

}  // namespace tovrin::ui
