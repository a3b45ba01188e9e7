// rawpictures OUT.cpp DIR FILE...: writes the pictures DIR/FILE as C++
// arrays of their decoded pixels, found under ":/velmora/FILE", so that the
// card manager draws its first window without decoding any PNG.

#include "platform/ui/rawpictures.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QSaveFile>

#include <cstdio>

namespace {

// The pixels as Qt's PNG reader gives them, in the 32-bit format they
// convert to losslessly: the pixmap made of them is the one made of the PNG.
QImage decoded(const QString& path, QString* error)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    QImage img = reader.read();
    if (img.isNull()) {
        *error = reader.errorString();
        return {};
    }
    if (img.depth() != 32 || img.format() == QImage::Format_RGBA8888)
        img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    // Reading pictures needs no display: the offscreen platform will do.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: rawpictures OUT.cpp DIR FILE...\n");
        return 2;
    }
    QByteArray arrays;
    QByteArray table;
    for (qsizetype i = 3; i < args.size(); ++i) {
        QString error;
        const QImage img = decoded(args[2] + u'/' + args[i], &error);
        if (img.isNull()) {
            std::fprintf(stderr, "rawpictures: %s: %s\n", qPrintable(args[i]), qPrintable(error));
            return 1;
        }
        const QByteArray name = "picture" + QByteArray::number(i - 3);
        arrays += "alignas(4) const char " + name + "[] =\n";
        const auto* bytes = reinterpret_cast<const unsigned char*>(img.constBits());
        const qsizetype size = img.sizeInBytes();
        for (qsizetype at = 0; at < size; at += 32) {
            arrays += "    \"";
            for (qsizetype b = at; b < std::min(size, at + 32); ++b) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02x", bytes[b]);
                arrays += hex;
            }
            arrays += "\"\n";
        }
        arrays += "    ;\n";
        table += "    { u\":/velmora/" + args[i].toUtf8() + "\", " + QByteArray::number(img.width()) + ", "
            + QByteArray::number(img.height()) + ", " + QByteArray::number(img.bytesPerLine()) + ", "
            + QByteArray::number(int(img.format())) + ", " + name + " },\n";
    }
    QSaveFile out(args[1]);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "rawpictures: %s: %s\n", qPrintable(args[1]), qPrintable(out.errorString()));
        return 1;
    }
    out.write("// Written by tools/rawpictures from the shipped pictures; not to be edited.\n"
              "#include \"platform/ui/rawpictures.h\"\n\nnamespace velmora {\n\nnamespace {\n\n");
    out.write(arrays);
    out.write("\n} // namespace\n\nconst RawPicture RawPictures[] = {\n");
    out.write(table);
    out.write("};\nconst int RawPictureCount = int(sizeof RawPictures / sizeof RawPictures[0]);\n\n"
              "} // namespace velmora\n");
    if (!out.commit()) {
        std::fprintf(stderr, "rawpictures: %s: %s\n", qPrintable(args[1]), qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
