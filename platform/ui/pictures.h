#pragma once
// Reading pictures without waking every image plugin. Qt asks each installed
// plugin whether it reads a file before it tries its own readers, and asking
// loads the plugin with its libraries; for the few formats the program ships
// and users mostly have, the first bytes name the one reader needed.

#include <QImage>
#include <QPixmap>
#include <QString>

namespace velmora {

// The picture in a file, its format told by its content (a picture under
// another extension still reads); a null image when nothing can read it. A
// file holding exactly the bytes of a picture installed with the program
// (logo.gif, the default photos) gives the copy decoded when it was built.
QImage readPicture(const QString& path);

// The same as a pixmap, kept in the pixmap cache under its path alone: for
// the compiled-in pictures (":/..."), which never change. The first window's
// pictures come decoded with the program (rawpictures.h).
QPixmap readPixmap(const QString& path);

} // namespace velmora
