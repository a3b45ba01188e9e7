// makerawpictures OUT.cpp ICONDIR PNG... [--files DIR FILE...]: writes pictures as
// C++ arrays of their decoded pixels, so that the card manager draws its first
// window without decoding any of them. The PNGs under ICONDIR are found under
// their resource path (":/velmora/PNG"); the files under DIR (the pictures
// installed beside the program) also keep their bytes, which a file read at
// run time must match for its decoded copy to be taken.

#include "platform/ui/rawpictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QSaveFile>

#include <cstdio>

namespace {

// Gives the bytes as adjacent string literals of 32 bytes a line, which the C++ compiler joins
// into one. Every byte becomes a two-digit hex escape, because a plain hex digit after an escape
// would be read as part of it. The literal's closing null makes the array one byte longer than the
// data, so a length has to be written separately.
QByteArray cString(const QByteArray& bytes)
{
    QByteArray out;
    for (qsizetype at = 0; at < bytes.size(); at += 32) {
        out += "    \"";
        for (qsizetype b = at; b < std::min(bytes.size(), at + 32); ++b) {
            char hex[5];
            // Without the cast a signed char 0x80 would widen to ffffff80, and the five-character
            // buffer would cut that to \xff.
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(bytes[b]));
            out += hex;
        }
        out += "\"\n";
    }
    // An array declaration needs an initializer even for no bytes, hence one empty literal.
    return out.isEmpty() ? QByteArray("    \"\"\n") : out;
}

// Collects the generated text in memory until every picture has been read. picture() appends the
// pixel data to arrays and returns only the braced initializer, which the caller places in a row
// of pictures or files.
struct Writer
{
    QByteArray arrays;
    QByteArray pictures;
    QByteArray files;
    // One counter serves both kinds of picture, so no two arrays get the same name.
    int count = 0;

    // The image exactly as Qt's reader gives it: format, colours and pixels.
    QByteArray picture(const QImage& img)
    {
        const QByteArray name = "picture" + QByteArray::number(count++);
        // QImage needs pixel data aligned to 32 bits when it is built over an existing buffer,
        // which a plain char array does not promise. The size covers whole scan lines with their
        // padding, in step with the bytes per line written below.
        arrays += "alignas(4) const char " + name + "[] =\n"
            + cString(QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()))
            + "    ;\n";
        QByteArray colours = "nullptr";
        // Only indexed images have a colour table; the others are written with nullptr and a count
        // of 0.
        if (!img.colorTable().isEmpty()) {
            colours = name + "Colours";
            arrays += "const unsigned " + colours + "[] = {";
            for (QRgb c : img.colorTable())
                arrays += " 0x" + QByteArray::number(c, 16) + "u,";
            arrays += " };\n";
        }
        // The values are positional, so their order has to follow the struct in rawpictures.h.
        return "{ " + QByteArray::number(img.width()) + ", " + QByteArray::number(img.height()) + ", "
            + QByteArray::number(img.bytesPerLine()) + ", " + QByteArray::number(int(img.format())) + ", "
            + name + ", " + colours + ", " + QByteArray::number(img.colorTable().size()) + " }";
    }
};

// The format is taken from the file's content and not its suffix. On failure the image is null and
// error holds the reader's message; on success error is left untouched.
QImage decoded(const QString& path, QString* error)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage img = reader.read();
    if (img.isNull())
        *error = reader.errorString();
    return img;
}

} // namespace

// Decodes everything first and opens the output last, so an unreadable picture ends the run with 1
// and leaves an earlier output as it was. Wrong usage gives 2.
int main(int argc, char** argv)
{
    // Reading pictures needs no display: the offscreen platform will do.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: makerawpictures OUT.cpp ICONDIR PNG... [--files DIR FILE...]\n");
        return 2;
    }
    const qsizetype split = args.indexOf(QStringLiteral("--files"));
    // With OUT ICONDIR a.png b.png --files DIR x.bmp the marker is at index 5: mid(3, 2) takes the
    // two PNGs, DIR is at 6 and the files start at 7. Without the marker, -1 takes all the rest.
    const QStringList pngs = args.mid(3, split < 0 ? -1 : split - 3);
    const QStringList files = split < 0 ? QStringList() : args.mid(split + 2);
    const QString fileDir = split < 0 || split + 1 >= args.size() ? QString() : args[split + 1];
    Writer w;
    for (const QString& png : pngs) {
        QString error;
        const QImage img = decoded(args[2] + u'/' + png, &error);
        if (img.isNull()) {
            std::fprintf(stderr, "makerawpictures: %s: %s\n", qPrintable(png), qPrintable(error));
            return 1;
        }
        w.pictures += "    { u\":/velmora/" + png.toUtf8() + "\", " + w.picture(img) + " },\n";
    }
    for (const QString& name : files) {
        QFile in(fileDir + u'/' + name);
        QString error;
        const QImage img = decoded(in.fileName(), &error);
        // A null image is reported with the reader's message, a failed open with the file's own.
        if (!in.open(QIODevice::ReadOnly) || img.isNull()) {
            std::fprintf(stderr, "makerawpictures: %s: %s\n", qPrintable(name),
                qPrintable(img.isNull() ? error : in.errorString()));
            return 1;
        }
        const QByteArray bytes = in.readAll();
        // The counter is read before picture() raises it, so a file and its pixels share a number:
        // after two PNGs the first file gives file2 and picture2.
        const QByteArray array = "file" + QByteArray::number(w.count);
        w.arrays += "const char " + array + "[] =\n" + cString(bytes) + "    ;\n";
        w.files
            += "    { " + array + ", " + QByteArray::number(bytes.size()) + ", " + w.picture(img) + " },\n";
    }
    QSaveFile out(args[1]);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "makerawpictures: %s: %s\n", qPrintable(args[1]), qPrintable(out.errorString()));
        return 1;
    }
    out.write("// Written by tools/ui/makerawpictures.cpp from the shipped pictures; not to be edited.\n"
              "#include \"platform/ui/rawpictures.h\"\n\nnamespace velmora {\n\nnamespace {\n\n");
    out.write(w.arrays);
    out.write("\n} // namespace\n\nconst RawResource RawResources[] = {\n");
    // C++ has no arrays of length zero, so an empty list gets one placeholder row while the count
    // written below stays 0.
    out.write(w.pictures.isEmpty() ? QByteArray("    { nullptr, {} },\n") : w.pictures);
    out.write("};\nconst int RawResourceCount = " + QByteArray::number(pngs.size()) + ";\n\n");
    out.write("const RawFile RawFiles[] = {\n");
    out.write(w.files.isEmpty() ? QByteArray("    { nullptr, 0, {} },\n") : w.files);
    out.write(
        "};\nconst int RawFileCount = " + QByteArray::number(files.size()) + ";\n\n} // namespace velmora\n");
    // QSaveFile replaces the target only here, and an earlier failed write is reported here too.
    if (!out.commit()) {
        std::fprintf(stderr, "makerawpictures: %s: %s\n", qPrintable(args[1]), qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
