#include "platform/ui/pictures.h"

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
    pixmap = QPixmap::fromImage(readPicture(path));
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace velmora
