// The program's icons: the desktop theme first where a name fits, the shipped
// set otherwise, and the pictures at the sizes the windows lay out.

#include "platform/ui/icons.h"
#include "platform/ui/pictures.h"
#include "platform/ui/rawpictures.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Counts the pixels with alpha above 128 and asks for more than an eighth of the area. A 16 x 16
// icon has 256 / 8 = 32, so it needs at least 33 such pixels. A null pixmap compares 0 > 0 and
// fails.
bool hasInk(const QPixmap& pixmap)
{
    // The format behind a pixmap varies with the platform, so the image is brought to one with 8
    // bits of alpha. A format without alpha comes out opaque, and then each pixel counts as ink.
    const QImage img = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 128)
                ++opaque;
    return opaque > img.width() * img.height() / 8;
}

// A theme of its own, holding only "edit-find", so that the test does not
// depend on what the machine has installed.
class IconTheme : public ::testing::Test
{
protected:
    // The old settings are saved before the first ASSERT, because TearDown runs even when SetUp
    // fails and would otherwise restore empty values. The theme's files are complete on disk
    // before QIcon is pointed at them.
    void SetUp() override
    {
        m_paths = QIcon::themeSearchPaths();
        m_theme = QIcon::themeName();
        m_fallbackPaths = QIcon::fallbackSearchPaths();
        m_fallbackTheme = QIcon::fallbackThemeName();
        // Qt looks for <search path>/<theme name>/index.theme, so this folder has to bear the same
        // name that setThemeName gets below.
        const QString root = m_dir.path() + QStringLiteral("/testtheme");
        QDir().mkpath(root + QStringLiteral("/16x16/actions"));
        QFile index(root + QStringLiteral("/index.theme"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        // Qt finds icons through the folders listed under Directories. The entry, its section
        // title and the folder made above must agree, or "edit-find" is not found.
        index.write("[Icon Theme]\nName=testtheme\nDirectories=16x16/actions\n\n"
                    "[16x16/actions]\nSize=16\nContext=Actions\nType=Fixed\n");
        // Closing flushes the index; Qt must not meet a half-written one.
        index.close();
        QImage img(16, 16, QImage::Format_ARGB32);
        // One solid colour, so a single pixel tells whether a picture came from this theme.
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(root + QStringLiteral("/16x16/actions/edit-find.png")));
        QIcon::setThemeSearchPaths({ m_dir.path() });
        // No loose icon files of the machine may step in for a name the theme lacks.
        QIcon::setFallbackSearchPaths({});
        // The fallback is the test theme itself, so a failed lookup does not go on to a fallback
        // theme configured on the machine.
        QIcon::setFallbackThemeName(QStringLiteral("testtheme"));
        QIcon::setThemeName(QStringLiteral("testtheme"));
    }
    // QIcon keeps these four settings for the whole process. Left in place, they would point later
    // tests at a folder that is deleted together with the fixture.
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setFallbackSearchPaths(m_fallbackPaths);
        QIcon::setFallbackThemeName(m_fallbackTheme);
        QIcon::setThemeName(m_theme);
    }

private:
    // Removed from disk when the fixture is destroyed, which is after TearDown has taken the theme
    // out of use.
    QTemporaryDir m_dir;
    QStringList m_paths, m_fallbackPaths;
    QString m_theme, m_fallbackTheme;
};

} // namespace

// Crosses each name with four sizes, 21 x 4 = 84 files in all, and looks at both the icon object
// and the PNG behind it.
TEST(ShippedIcons, EveryNameHasEverySizeAndIsDrawn)
{
    const QStringList names = velmoraIconNames();
    // The exact count keeps a shortened or empty list from passing the loop unnoticed. Adding or
    // removing an icon means changing this number.
    ASSERT_EQ(names.size(), 21);
    for (const QString& name : names) {
        for (int size : { 16, 24, 32, 48 }) {
            // The name "new-card" at size 24 gives ":/velmora/png/new-card-24.png".
            const QString file = QStringLiteral(":/velmora/png/%1-%2.png").arg(name).arg(size);
            ASSERT_FALSE(velmoraIcon(name).isNull()) << name.toStdString();
            ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
            const QPixmap p(file);
            // A file that exists but does not decode gives a 0 x 0 pixmap, so it fails here as
            // well.
            EXPECT_EQ(p.size(), QSize(size, size)) << file.toStdString();
            EXPECT_TRUE(hasInk(p)) << file.toStdString() << " is nearly empty";
        }
    }
    // Without a size argument the picture comes at a size that depends on its name: 128 for "app",
    // 64 for "about", 48 for "folder-open".
    EXPECT_EQ(velmoraPixmap(QStringLiteral("app")).size(), QSize(128, 128));
    EXPECT_EQ(velmoraPixmap(QStringLiteral("about")).size(), QSize(64, 64));
    EXPECT_EQ(velmoraPixmap(QStringLiteral("folder-open")).size(), QSize(48, 48));
}

TEST(ShippedIcons, PicturesHaveTheirLayoutSizes)
{
    struct Case
    {
        const char16_t* name;
        QSize size;
    };
    // The strip is 44 frames of 38 pixels side by side, 1672 x 22 in all. The same product is
    // expected of the installed logo.gif.
    const Case cases[] = {
        { u"banner-product", { 420, 60 } },
        { u"banner-partner", { 420, 60 } },
        { u"logo-strip", { 44 * 38, 22 } },
        { u"photo-man", { 96, 120 } },
        { u"photo-woman", { 96, 120 } },
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        // A missing picture has size 0 x 0, so this also proves that the name is known.
        EXPECT_EQ(velmoraPixmap(name).size(), c.size) << name.toStdString();
    }
}

TEST(ShippedIcons, ShortNamesGiveTheSameIcons)
{
    // The short name stands on the left, the full name it has to lead to on the right.
    const std::pair<const char16_t*, const char16_t*> pairs[] = {
        { u"new", u"new-card" },
        { u"find", u"search" },
        { u"zip", u"zip-lookup" },
        { u"minimize", u"minimise" },
        { u"man", u"card-man" },
        { u"folder", u"folder-closed" },
    };
    for (const auto& [alias, real] : pairs) {
        const QString a = QString::fromUtf16(alias), r = QString::fromUtf16(real);
        // Compares pixels rather than objects, so the two names may be served from separate
        // copies.
        EXPECT_EQ(velmoraPixmap(a, 16).toImage(), velmoraPixmap(r, 16).toImage()) << a.toStdString();
        EXPECT_EQ(velmoraThemeName(a), velmoraThemeName(r)) << a.toStdString();
    }
}

TEST(ShippedIcons, UnknownNamesGiveNothing)
{
    // Names must match whole: "banner" is the beginning of "banner-product" but is no name itself.
    // The null string stands for a caller that has no name at all.
    for (const QString& name : { QStringLiteral("no-such-icon"), QString(), QStringLiteral("banner") }) {
        EXPECT_TRUE(velmoraIcon(name).isNull()) << name.toStdString();
        EXPECT_TRUE(velmoraPixmap(name).isNull()) << name.toStdString();
        EXPECT_TRUE(velmoraPixmap(name, 16).isNull()) << name.toStdString();
    }
}

// The name "search" leads to the theme's "edit-find". The pixel at (8, 8) lies in the middle of a
// 16 x 16 picture and is red just when the test theme supplied it.
TEST_F(IconTheme, ThemeIconWinsWhereTheThemeHasOne)
{
    const QIcon search = velmoraIcon(QStringLiteral("search"));
    // QIcon reports the theme name it was made from, so this checks the choice itself and not just
    // the colour.
    EXPECT_EQ(search.name(), QStringLiteral("edit-find"));
    EXPECT_EQ(search.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // Asking for a size takes the same way through the theme as the icon does.
    EXPECT_EQ(velmoraPixmap(QStringLiteral("search"), 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // The plain picture is always the shipped one.
    EXPECT_NE(velmoraPixmap(QStringLiteral("search")).toImage().pixelColor(24, 24), QColor(Qt::red));
}

TEST_F(IconTheme, ShippedIconWhereTheThemeHasNone)
{
    // "edit-delete" is not in the theme; "card-man" has no theme name at all.
    for (const QString& name : { QStringLiteral("delete-card"), QStringLiteral("card-man") }) {
        const QIcon icon = velmoraIcon(name);
        ASSERT_FALSE(icon.isNull()) << name.toStdString();
        // The shipped icon has to bring several sizes of its own, so that 16 and 32 need no
        // scaling from one another.
        EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16))) << name.toStdString();
        EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32))) << name.toStdString();
        // Red here would mean that the theme's one picture had been handed out for the wrong name.
        EXPECT_NE(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red)) << name.toStdString();
    }
}

// Pictures are read by what they hold, whatever their file is called, and
// give what Qt's own search by content gives.
TEST(Pictures, ReadByContentUnderAnyName)
{
    QTemporaryDir dir;
    // Odd and unequal sides make swapped axes and row padding show up. The colour steps stay below
    // 256: 22 * 11 = 242, 16 * 15 = 240 and (22 + 16) * 6 = 228.
    QImage source(23, 17, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgb(x * 11, y * 15, (x + y) * 6));
    // Qt writes no GIF: a 4 x 3 one, red with a blue and a green dot.
    static const char gif[] = "GIF89a\x04\0\x03\0\xf1\0\0\xff\0\0\0\xff\0\0\0\xff\0\0\0"
                              "\x21\xf9\x04\0\0\0\0\0\x2c\0\0\0\0\x04\0\x03\0\0\x02\x04\x84\x2d\x67"
                              "\x51\0\x3b";
    struct Case
    {
        const char* format;
        const char* name;
    };
    // In the first four rows the ending contradicts the content; the last one is the ordinary case
    // where both agree.
    const Case cases[] = {
        { "png", "png-as.gif" },
        { "gif", "gif-as.png" },
        { "jpeg", "jpeg-as.bmp" },
        { "bmp", "bmp-as.jpg" }, // no first bytes of its own: Qt's search
        { "png", "plain.png" },
    };
    for (const Case& c : cases) {
        // Formats come from Qt's image plugins, which an installation may lack; such a case is
        // passed over instead of failing.
        if (!QImageReader::supportedImageFormats().contains(c.format))
            continue;
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        if (qstrcmp(c.format, "gif") == 0) {
            // The file object ends with this block, which closes and flushes it before the readers
            // below open the file.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            // The length comes from sizeof because the data holds zero bytes; strlen would stop
            // after 7. The 1 taken off is the literal's own terminator.
            out.write(gif, sizeof gif - 1);
        } else {
            // Naming the format overrides the misleading ending, which Qt would otherwise go by.
            ASSERT_TRUE(source.save(file, c.format)) << c.name;
        }
        QImageReader qt(file);
        qt.setDecideFormatFromContent(true);
        // The reference is read back from the file, not taken from the source image: JPEG loses
        // detail and would never match the source exactly.
        const QImage expected = qt.read();
        ASSERT_FALSE(expected.isNull()) << c.name;
        EXPECT_EQ(readPicture(file), expected) << c.name;
        // A pixmap may change the pixel format, so the expected image takes the same detour.
        EXPECT_EQ(readPixmap(file).toImage(), QPixmap::fromImage(expected).toImage()) << c.name;
    }
}

// Three ways to fail, each given to both readers: content of no picture format, a picture cut off
// in its header, and a file that is not there. All must end in a null result.
TEST(Pictures, NothingReadableGivesNothing)
{
    QTemporaryDir dir;
    QFile text(dir.filePath(QStringLiteral("words.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all\n");
    text.close();
    // A PNG's first bytes with nothing after them: no reader can take it.
    QFile cut(dir.filePath(QStringLiteral("cut.gif")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The length is given because of the zero bytes inside: 8 signature bytes, 4 of chunk length
    // and 4 of chunk type make 16.
    cut.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    cut.close();
    for (const QString& file :
        { text.fileName(), cut.fileName(), dir.filePath(QStringLiteral("missing.gif")) }) {
        EXPECT_TRUE(readPicture(file).isNull()) << file.toStdString();
        EXPECT_TRUE(readPixmap(file).isNull()) << file.toStdString();
    }
}

// The pictures built in decoded draw exactly as their PNG files do, and every
// picture the first window draws is among them.
TEST(Pictures, BuiltInDecodedPicturesAreTheirFiles)
{
    // Collected on the way for the second half of the test, since the loop itself cannot notice a
    // picture that the table lacks.
    QStringList built;
    for (int i = 0; i < RawResourceCount; ++i) {
        const QString path = QString::fromUtf16(RawResources[i].path);
        built << path;
        QImageReader png(path);
        png.setDecideFormatFromContent(true);
        // Sent through a pixmap so that both sides have the format the platform's pixmaps use.
        const QImage expected = QPixmap::fromImage(png.read()).toImage();
        ASSERT_FALSE(expected.isNull()) << path.toStdString();
        EXPECT_EQ(readPixmap(path).toImage(), expected) << path.toStdString();
    }
    for (const char* path : { ":/velmora/png/app-128.png", ":/velmora/png/new-card-24.png",
             ":/velmora/png/folder-closed-16.png", ":/velmora/png/card-woman-16.png",
             ":/velmora/pictures/banner-product.png", ":/velmora/pictures/banner-partner.png" })
        EXPECT_TRUE(built.contains(QString::fromLatin1(path))) << path;
}

// The installed pictures read as the file says: the copy decoded at build time
// only for the very bytes it was made from, a changed file from the file.
TEST(Pictures, InstalledPicturesReadAsTheFileSays)
{
    QTemporaryDir dir;
    for (const char* name : { "logo.gif", "Photos/DefPhoto.gif", "Photos/defphotof.gif" }) {
        // Taken from the source tree, so the test does not depend on what the build has copied.
        QFile shipped(test::sourceDir() + QStringLiteral("/data/install/") + QString::fromLatin1(name));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << name;
        QByteArray bytes = shipped.readAll();
        QImageReader qt(shipped.fileName());
        qt.setDecideFormatFromContent(true);
        const QImage expected = qt.read();
        ASSERT_FALSE(expected.isNull()) << name;
        const QImage read = readPicture(shipped.fileName());
        // Checked by itself so that a wrong pixel format is reported as such and not just as an
        // unequal image.
        EXPECT_EQ(read.format(), expected.format()) << name;
        EXPECT_EQ(read, expected) << name;

        // The same size, one colour of the palette changed: no longer the shipped picture.
        const qsizetype colour = 13 + 3 * 1;
        // XOR with a value other than zero changes any byte, 0x00 to 0x5a for instance, and leaves
        // the file length alone.
        bytes[colour] = char(bytes[colour] ^ 0x5a);
        const QString changed = dir.filePath(QStringLiteral("changed.gif"));
        QFile out(changed);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // The object is still in scope when the readers open the file, so it has to be closed by
        // hand.
        out.close();
        QImageReader other(changed);
        other.setDecideFormatFromContent(true);
        const QImage otherExpected = other.read();
        ASSERT_FALSE(otherExpected.isNull()) << name;
        // Shows that the altered colour is really used in the picture; without that the last check
        // would prove nothing.
        ASSERT_NE(otherExpected, expected) << name;
        EXPECT_EQ(readPicture(changed), otherExpected) << name;
    }
}
