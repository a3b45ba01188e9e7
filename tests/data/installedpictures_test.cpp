// The pictures the build puts next to the card manager decode at the sizes it
// lays out; decoding them takes Qt Gui, so they are checked in the window build.

#include "tests/support/testenv.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

TEST(InstalledPictures, LoadAtTheirSizes)
{
    struct Case
    {
        const char16_t* file;
        QSize size;
    };
    const Case cases[] = {
        { u"logo.gif", { 44 * 38, 22 } },
        { u"Photos/DefPhoto.gif", { 96, 120 } },
        { u"Photos/defphotof.gif", { 96, 120 } },
    };
    for (const Case& c : cases) {
        const QString path = velmora::test::binDir() + u'/' + QString::fromUtf16(c.file);
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray("gif")) << path.toStdString();
        const QImage img = reader.read();
        ASSERT_FALSE(img.isNull()) << path.toStdString() << ": " << reader.errorString().toStdString();
        EXPECT_EQ(img.size(), c.size) << path.toStdString();
    }
}

TEST(InstalledPictures, LogoFramesDifferFromEachOther)
{
    const QImage strip(velmora::test::binDir() + QStringLiteral("/logo.gif"));
    ASSERT_EQ(strip.width(), 44 * 38);
    int changes = 0;
    for (int f = 1; f < 44; ++f)
        if (strip.copy((f - 1) * 38, 0, 38, 22) != strip.copy(f * 38, 0, 38, 22))
            ++changes;
    // An animation: most frames move on from the one before.
    EXPECT_GE(changes, 30);
}
