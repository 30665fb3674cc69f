// Run at build time: turns one picture of the artwork into its raw pixels, as the
// program shows them, so that no start of the program decodes it (nor looks for the
// toolkit's picture readers, which costs more than the decoding).
//
//   art_pack PICTURE OUTPUT
//
// OUTPUT holds the width, the height and the pixel format (three native 32-bit
// numbers), then the rows, four bytes a pixel, with no padding.

#include <QFile>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: art_pack PICTURE OUTPUT\n");
        return 2;
    }
    QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "art_pack: cannot read %s\n", argv[1]);
        return 1;
    }
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32);
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "art_pack: cannot write %s\n", argv[2]);
        return 1;
    }
    const quint32 header[3] = {quint32(image.width()), quint32(image.height()),
                               quint32(image.format())};
    bool written = out.write(reinterpret_cast<const char*>(header), sizeof header) == sizeof header;
    const qint64 rowBytes = qint64(image.width()) * 4;
    for (int y = 0; written && y < image.height(); ++y)
        written = out.write(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes) == rowBytes;
    if (!written || !out.flush()) {
        std::fprintf(stderr, "art_pack: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
