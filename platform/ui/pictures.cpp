#include "platform/ui/pictures.h"

#include "platform/datafiles.h"
#include "platform/ui/rawpictures.h"

#include <QFile>
#include <QImageReader>
#include <QPixmapCache>

#include <cstring>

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

// A picture decoded at build time; its pixels stay in the program's image.
QImage rawImage(const RawPicture& raw)
{
    QImage img(reinterpret_cast<const uchar*>(raw.pixels), raw.width, raw.height, raw.bytesPerLine,
        QImage::Format(raw.format));
    if (raw.colours)
        img.setColorTable(QList<QRgb>(raw.colours, raw.colours + raw.colourCount));
    return img;
}

// The decoded copy of a compiled-in picture of the first window.
const RawPicture* rawResource(const QString& path)
{
    if (!path.startsWith(u":/velmora/"))
        return nullptr;
    for (int i = 0; i < RawResourceCount; ++i)
        if (path == QStringView(RawResources[i].path))
            return &RawResources[i].picture;
    return nullptr;
}

// The decoded copy of a picture installed beside the program, when the file
// still holds exactly the bytes installed.
const RawPicture* rawFile(QFile& file)
{
    const qint64 size = file.size();
    QByteArray bytes;
    for (int i = 0; i < RawFileCount; ++i) {
        if (RawFiles[i].size != size)
            continue;
        // Read once; a file cut short since its size was taken is no installed one.
        if (bytes.isNull() && (bytes = file.peek(size)).size() != size)
            return nullptr;
        if (std::memcmp(bytes.constData(), RawFiles[i].bytes, size_t(size)) == 0)
            return &RawFiles[i].picture;
    }
    return nullptr;
}

} // namespace

QImage readPicture(const QString& path)
{
    QFile file;
    if (!openRegularFile(file, path))
        return {};
    if (const RawPicture* raw = rawFile(file))
        return rawImage(*raw);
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
    if (const RawPicture* raw = rawResource(path))
        pixmap = QPixmap::fromImage(rawImage(*raw));
    else
        pixmap = QPixmap::fromImage(readPicture(path));
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace velmora
