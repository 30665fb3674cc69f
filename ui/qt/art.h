#pragma once

// The program's own artwork (":/art/name.png"). At its designed size it also comes as
// raw pixels, made when the program is built: the main window then shows without
// decoding a picture, and without the search for the toolkit's picture readers that
// the first decoding of a start costs.

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>

namespace tovrin::ui {

// The raw pixels of a picture of the artwork, scaled to `size` unless it is empty or
// already theirs; a null image for any other picture.
QImage rawArt(const QString& path, QSize size);

// A window icon from the artwork, or from any picture file.
QIcon artIcon(const QString& path);

}  // namespace tovrin::ui
