/*
 * Checks the link label, the icon heading and the etched line through their accessors, signals and
 * rendered pixels. The link tests that click or press keys run in a fixture that swaps the opener
 * shared by all LinkLabel objects for a recorder, so they compare lists of targets and start no
 * browser or mail program. The static address conversions are tested without the fixture, since
 * they open nothing. Expected text positions are worked out from measured label heights, which
 * keeps them independent of the font.
 */
#include "controls/ui/etchedline.h"
#include "controls/ui/iconheading.h"
#include "controls/ui/linklabel.h"

#include "tests/controls/controltest.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// Records what the links try to open. The opener is set on the class, not on one label, so it has
// to be in place before a test clicks and replaced when the test ends.
class LinkLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LinkLabel::setOpener([this](const QString& target) {
            opened << target;
            return true;
        });
    }
    // The recorder captures this, and gtest destroys the fixture after each test, so leaving it
    // installed would keep a dangling pointer in LinkLabel.
    void TearDown() override { LinkLabel::setOpener({}); }

    // Targets in the order they were opened, as the opener received them, so a mail address
    // appears here with its mailto: prefix.
    QStringList opened;
};

} // namespace

TEST_F(LinkLabelTest, ClickOpensTheAddressAndAlwaysReportsTheClick)
{
    struct Case
    {
        const char* text;
        bool opensAddress;
        QStringList opened;
    };
    // With opensAddress on, web addresses pass through unchanged and the one with an @ gains
    // mailto:. With it off, even a valid mail address opens nothing, yet the click signal is still
    // expected once.
    const Case cases[] = {
        { "http://www.velmora.example/", true, { QStringLiteral("http://www.velmora.example/") } },
        { "www.velmora.example", true, { QStringLiteral("www.velmora.example") } },
        { "support@velmora.example", true, { QStringLiteral("mailto:support@velmora.example") } },
        { "到 中国下载 下载软件", false, {} },
        { "support@velmora.example", false, {} },
    };
    for (const Case& c : cases) {
        // The fixture lives through the whole loop, so without this each case would also see the
        // targets of the earlier ones.
        opened.clear();
        LinkLabel label(QString::fromUtf8(c.text));
        label.setOpensAddress(c.opensAddress);
        label.show();
        QSignalSpy clicks(&label, &LinkLabel::click);
        QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(opened, c.opened) << c.text;
        EXPECT_EQ(clicks.count(), 1) << c.text;
    }
}

TEST_F(LinkLabelTest, TabReachesItAndEnterOrSpaceOpensIt)
{
    QWidget host;
    auto* before = new QLabel(QStringLiteral("主页:"), &host);
    auto* first = new LinkLabel(QStringLiteral("support@velmora.example"), &host);
    auto* second = new LinkLabel(QStringLiteral("www.velmora.example"), &host);
    first->move(100, 40);
    second->move(100, 80);
    // A QLabel takes no focus by default; this makes it a starting point from which Tab can move
    // to the first link.
    before->setFocusPolicy(Qt::StrongFocus);
    host.resize(400, 120);
    host.show();
    host.activateWindow();
    // A widget reports hasFocus() only in the active window, so the focus checks below would fail
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    // The mouse rests on neither link.
    QTest::mouseMove(&host, QPoint(300, 5));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(first->hasFocus());
    // Focus gives the same green as hovering, which is why the mouse had to be moved off both
    // links first.
    EXPECT_EQ(first->label()->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    QSignalSpy clicks(first, &LinkLabel::click);
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList { QStringLiteral("mailto:support@velmora.example") });
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_EQ(first->label()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QTest::keyClick(second, Qt::Key_Space);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last(), QStringLiteral("www.velmora.example"));
    // The spy watches the first link only, so opening the second with Space leaves the count at 1.
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(LinkLabelTest, RightClickOpensNothing)
{
    LinkLabel label(QStringLiteral("www.velmora.example"));
    label.show();
    QTest::mouseClick(&label, Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(LinkLabelTest, AlwaysHasTheSizeOfItsText)
{
    LinkLabel label(QStringLiteral("www.velmora.example"));
    label.show();
    // Kept as a copy, so it still holds the old text's size when the longer address is compared
    // with it below.
    const QSize text = label.label()->sizeHint();
    EXPECT_EQ(label.size(), text);
    // The label refuses the 400 x 90 and returns to the size hint of its text.
    label.resize(400, 90);
    EXPECT_EQ(label.size(), text);
    label.setAddress(QStringLiteral("a much longer address, www.velmora.example/help"));
    EXPECT_EQ(label.size(), label.label()->sizeHint());
    EXPECT_GT(label.width(), text.width());
    EXPECT_EQ(label.label()->pos(), QPoint(0, 0));
}

TEST_F(LinkLabelTest, TextTurnsGreenWhileTheMouseIsOver)
{
    LinkLabel label(QStringLiteral("www.velmora.example"));
    label.show();
    auto colour = [&] { return label.label()->palette().color(QPalette::WindowText); };
    EXPECT_EQ(colour(), QColor(0, 0, 255));
    sendEnter(label);
    EXPECT_EQ(colour(), QColor(0, 255, 0));
    sendLeave(label);
    EXPECT_EQ(colour(), QColor(0, 0, 255));
}

// The names sent with propertyChanged differ from the setters: setAddress reports WWW,
// setOpensAddress reports LinkWWW and setBackColor reports bgcolor.
TEST_F(LinkLabelTest, ReportsPropertyChangesAndMoves)
{
    LinkLabel label;
    EXPECT_EQ(label.address(), QStringLiteral("links"));
    EXPECT_TRUE(label.opensAddress());
    QSignalSpy changes(&label, &LinkLabel::propertyChanged);
    QSignalSpy moves(&label, &LinkLabel::mouseMove);
    label.setAddress(QStringLiteral("x"));
    label.setOpensAddress(false);
    label.setBackColor(Qt::white);
    ASSERT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.at(0).at(0).toString(), QStringLiteral("WWW"));
    EXPECT_EQ(changes.at(1).at(0).toString(), QStringLiteral("LinkWWW"));
    EXPECT_EQ(changes.at(2).at(0).toString(), QStringLiteral("bgcolor"));
    // Qt drops a move with no button held unless the widget has mouse tracking on, so this count
    // also depends on the label enabling it.
    sendMove(label, QPoint(1, 1));
    EXPECT_EQ(moves.count(), 1);
}

TEST(LinkLabel, DesktopAddressOfATarget)
{
    // The file gets its name when it is opened and stays on disk until the end of the scope, so
    // the last case uses a path that really exists.
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    struct Case
    {
        QString target;
        QUrl url;
    };
    const Case cases[] = {
        { QStringLiteral("http://www.velmora.example/a?b=1"),
            QUrl(QStringLiteral("http://www.velmora.example/a?b=1")) },
        { QStringLiteral("mailto:support@velmora.example"),
            QUrl(QStringLiteral("mailto:support@velmora.example")) },
        { QStringLiteral("www.velmora.example"), QUrl(QStringLiteral("http://www.velmora.example")) },
        { file.fileName(), QUrl::fromLocalFile(file.fileName()) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkLabel::desktopUrl(c.target), c.url) << c.target.toStdString();
    EXPECT_EQ(LinkLabel::targetFor(QStringLiteral("a@b")), QStringLiteral("mailto:a@b"));
}

TEST(IconHeading, TwoLinesBesideALargeIconOrOneBesideASmallOne)
{
    QWidget window;
    auto* pic = new IconHeading(
        QStringLiteral("下列为所有符合要求的地名和它的资料"), QStringLiteral("采用模糊查询方式"), &window);
    window.show();
    EXPECT_EQ(pic->size(), QSize(176, 32));
    EXPECT_EQ(pic->image()->geometry(), QRect(0, 0, 32, 32));
    EXPECT_TRUE(pic->line2()->isVisible());
    const int h1 = pic->line1()->height();
    EXPECT_EQ(pic->line1()->pos(), QPoint(37, (32 - 2 * h1) / 2));
    EXPECT_EQ(pic->line2()->pos(), QPoint(37, pic->line1()->y() + h1));

    pic->resize(176, 20);
    EXPECT_EQ(pic->height(), 16);
    EXPECT_EQ(pic->image()->geometry(), QRect(0, 0, 16, 16));
    EXPECT_FALSE(pic->line2()->isVisible());
    EXPECT_EQ(pic->line1()->pos(), QPoint(21, (16 - h1) / 2));

    // Too narrow and too tall at once: the width is raised to that of the icon, the height is cut
    // to 32, and the second line comes back.
    pic->resize(10, 48);
    EXPECT_EQ(pic->size(), QSize(32, 32));
    EXPECT_TRUE(pic->line2()->isVisible());
}

TEST(IconHeading, CaptionsKeepTheirFirstLine)
{
    IconHeading pic;
    EXPECT_EQ(pic.caption1(), QStringLiteral("PicLabel第一行"));
    EXPECT_EQ(pic.caption2(), QStringLiteral("PicLabel第二行"));
    QSignalSpy changes(&pic, &IconHeading::propertyChanged);
    // The caption ends before the line break, and the carriage return must not remain either. Each
    // setter reports one change.
    pic.setCaption1(QStringLiteral("第一行\r\n第二行"));
    pic.setCaption2(QStringLiteral("说明\r\n"));
    EXPECT_EQ(pic.caption1(), QStringLiteral("第一行"));
    EXPECT_EQ(pic.line1()->text(), QStringLiteral("第一行"));
    EXPECT_EQ(pic.caption2(), QStringLiteral("说明"));
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).toString(), QStringLiteral("caption1"));
    EXPECT_EQ(changes.at(1).at(0).toString(), QStringLiteral("caption2"));
}

TEST(EtchedLine, EtchedLineTwoPixelsThick)
{
    struct Case
    {
        QSize size;
        QSize after;
        QPoint grey, white;
    };
    // The longer side becomes the length and the other shrinks to 2: 273 x 30 lies flat, 3 x 90
    // stands upright, and the square 40 x 40 counts as upright. Grey is the top or left pixel line
    // and white the one after it, so the bottom right corner is white both ways.
    const Case cases[] = {
        { { 273, 30 }, { 273, 2 }, { 100, 0 }, { 100, 1 } },
        { { 40, 40 }, { 2, 40 }, { 0, 20 }, { 1, 20 } },
        { { 3, 90 }, { 2, 90 }, { 0, 45 }, { 1, 45 } },
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* line = new EtchedLine(&window);
        line->resize(c.size);
        window.show();
        EXPECT_EQ(line->size(), c.after);
        const QImage img = shot(*line);
        EXPECT_EQ(at(img, c.grey.x(), c.grey.y()), 0x808080u);
        EXPECT_EQ(at(img, c.white.x(), c.white.y()), 0xFFFFFFu);
        EXPECT_EQ(at(img, c.after.width() - 1, c.after.height() - 1), 0xFFFFFFu);
    }
}

TEST(EtchedLine, OrientationGivesTheNewSize)
{
    EXPECT_EQ(EtchedLine().size(), QSize(20, 2));
    EXPECT_EQ(EtchedLine(Qt::Vertical).size(), QSize(2, 20));
}
