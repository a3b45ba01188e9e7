#include "platform/ui/pictures.h"

#include "platform/ui/rawpictures.h"

#include <QFile>
#include <QImageReader>
#include <QPixmapCache>

namespace velmora {

namespace {

// The formats whose first bytes no other installed reader claims, so the
// reader chosen is the one Qt's own search by content would choose.
QByteArray formatFromContent(QIODevice& device)
{
    const QByteArray head = device.peek(8);
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    if (head.startsWith("\xff\xd8\xff"))
        return QByteArrayLiteral("jpeg");
    return {};
}

// The decoded copy built into the program, for a picture of the first window.
const RawPicture* rawPicture(const QString& path)
{
    if (!path.startsWith(u":/velmora/"))
        return nullptr;
    for (int i = 0; i < RawPictureCount; ++i)
        if (path == QStringView(RawPictures[i].path))
            return &RawPictures[i];
    return nullptr;
}

} // namespace

QImage readPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (const QByteArray format = formatFromContent(file); !format.isEmpty()) {
        QImageReader reader(&file, format);
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        if (!image.isNull())
            return image;
        file.seek(0);
    }
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QPixmap readPixmap(const QString& path)
{
    const QString key = QStringLiteral("velmora-picture:") + path;
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    if (const RawPicture* raw = rawPicture(path))
        pixmap = QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(raw->pixels), raw->width, raw->height,
            raw->bytesPerLine, QImage::Format(raw->format)));
    else
        pixmap = QPixmap::fromImage(readPicture(path));
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace velmora
