/*
 * Checks the print preview at two levels: a bare PreviewCanvas, where a sheet is started,
 * scrolled, drawn on and cleared, and a PreviewWindow over a filled card store. The canvas cases
 * compare positions in twips from sheetLayout() with the pixel positions of the child widgets, so
 * both must move together. The window cases trigger menu actions found by name and read the
 * outcome from pages(), which holds the text lines, the page number and the next line to print.
 */
#include "output/printjob.h"
#include "output/ui/previewcanvas.h"
#include "output/ui/previewwindow.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "store/ui/cardlistmodel.h"
#include "tests/output/outputfixture.h"

#include <QAction>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

TEST(PreviewCanvas, StartDocPutsASheetOfTheZoomedPaperThreeHundredTwipsIn)
{
    PreviewCanvas canvas;
    canvas.resize(600, 400);
    canvas.show();
    // A scroll position from before must not survive startDoc, which puts both bars back to 0 and
    // the sheet at its resting place.
    canvas.horizontalBar()->setValue(100);
    canvas.startDoc(1, A4Width, A4Height);
    EXPECT_EQ(canvas.sheetLayout().sheet(), QRect(300, 300, 11907, 16832));
    EXPECT_EQ(canvas.sheet()->pos(), QPoint(twips::toPixelsX(300), twips::toPixelsY(300)));
    EXPECT_EQ(canvas.horizontalBar()->value(), 0);
    EXPECT_EQ(canvas.verticalBar()->value(), 0);
    EXPECT_EQ(canvas.sheetImage().width(), 11907 / twips::perPixelX());

    // Without a printer the sizes given stand: an A5 sheet, at half size here.
    canvas.startDoc(0.5, A5Width, A5Height);
    // At zoom 0.5 the paper shrinks to 8392 / 2 = 4196 twips, while the scale keeps the unzoomed
    // width, so drawing uses the same coordinates at half size as at full size.
    EXPECT_EQ(canvas.paperWidth(), 4196);
    EXPECT_EQ(canvas.scaleWidth(), A5Width);
    EXPECT_EQ(canvas.scaleHeight(), A5Height);

    // With a printer its paper stands, whatever is asked for.
    canvas.setPrinterMetrics([] {
        return std::optional<PageMetrics>(PageMetrics { 11907, 16832, 11500, 16400 });
    });
    canvas.startDoc(1, A5Width, A5Height);
    EXPECT_EQ(canvas.sheetLayout().sheetSize(), QSize(11907, 16832));
    EXPECT_EQ(canvas.scaleWidth(), 11500);
}

TEST(PreviewCanvas, TheScrollBarsMoveTheSheetAndItsShadow)
{
    PreviewCanvas canvas;
    canvas.resize(400, 300);
    canvas.show();
    canvas.startDoc(1, A4Width, A4Height);
    QScrollBar* v = canvas.verticalBar();
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->maximum(), canvas.sheetLayout().vertical().maximum);
    const QPoint before = canvas.sheet()->pos();
    const QWidget* shadow = canvas.findChild<QWidget*>(QStringLiteral("Line2"));
    const int shadowBefore = shadow->y();
    // The bar's value is in twips: 1500 moves the sheet from 300 to -1200, and the widgets by 1500
    // divided by the twips per pixel.
    v->setValue(1500);
    EXPECT_EQ(canvas.sheetLayout().sheet().y(), 300 - 1500);
    EXPECT_EQ(canvas.sheet()->y(), before.y() - 1500 / twips::perPixelY());
    EXPECT_EQ(shadow->y(), shadowBefore - 1500 / twips::perPixelY());
    // A larger control than the sheet needs hides the bar.
    canvas.startDoc(0.1, A4Width, A4Height);
    canvas.resize(400, 300);
    EXPECT_FALSE(v->isVisible());
    EXPECT_FALSE(canvas.horizontalBar()->isVisible());
}

TEST(PreviewCanvas, TheSheetKeepsWhatIsDrawnAndAFontSizeChangesOnlyLaterText)
{
    PreviewCanvas canvas;
    canvas.resize(600, 400);
    canvas.show();
    canvas.loadProperties(
        { { QStringLiteral("BackColor"), quint32(0xFFFFFF) }, { QStringLiteral("ForeColor"), quint32(0) } });
    PrintJob job;
    job.printStartDoc(canvas, 1);
    job.setFontSize(12);
    job.printPrint(QStringLiteral("中文行"));
    // printPrint ends the line, so currentY() is now the bottom of the first text. Turned from
    // scale units into image rows, less one to keep a rounded edge out, it bounds the strip that
    // later, larger text must leave untouched.
    const int rows = int(job.currentY() * canvas.sheetImage().height() / canvas.scaleHeight()) - 1;
    const QImage first = canvas.sheetImage().copy(0, 0, canvas.sheetImage().width(), rows);
    EXPECT_NE(first, QImage(first.size(), first.format()).copy()) << "nothing drawn";
    const double y = job.currentY();
    job.setFontSize(30);
    EXPECT_EQ(job.currentY(), y);
    job.printPrint(QStringLiteral("大字"));
    // From 12 to 30 points the line grows about 2.5 times. The first line began at 0, so y is its
    // height, and the bound asks for more than 1.8 times that.
    EXPECT_GT(job.currentY() - y, 2 * y * 0.9);
    EXPECT_EQ(canvas.sheetImage().copy(0, 0, canvas.sheetImage().width(), rows), first);
    // Moving the sheet leaves the picture as it is.
    canvas.verticalBar()->setValue(500);
    canvas.refresh();
    EXPECT_EQ(canvas.sheetImage().copy(0, 0, canvas.sheetImage().width(), rows), first);
    canvas.cls();
    EXPECT_EQ(canvas.sheetImage().pixel(5, 5), QColor(Qt::white).rgb());
}

TEST(PreviewCanvas, OnlyPropertiesThatDifferFromTheirDefaultsAreStored)
{
    QWidget host;
    auto* canvas = new PreviewCanvas(&host);
    EXPECT_TRUE(canvas->storedProperties().isEmpty());
    QStringList told;
    QObject::connect(canvas, &PreviewCanvas::propertyChanged, [&](const QString& n) { told << n; });
    canvas->setFontName(QStringLiteral("宋体"));
    canvas->setDrawMode(7);
    // The signal gives names in call order and says fontname, while the stored map files the font
    // under Font and returns its keys sorted, as QVariantMap does.
    EXPECT_EQ(told, (QStringList { u"fontname"_qs, u"DrawMode"_qs }));
    const QVariantMap stored = canvas->storedProperties();
    EXPECT_EQ(stored.keys(), (QStringList { u"DrawMode"_qs, u"Font"_qs }));
    canvas->loadProperties({});
    EXPECT_TRUE(canvas->storedProperties().isEmpty());
}

class PreviewWindowTest : public ::testing::Test
{
protected:
    test::OutputStore s;
    CardListModel list;

    void SetUp() override
    {
        messages::clearHistory();
        messages::setAutoAnswer(true);
        QList<CardEntry> entries;
        for (int i = 0; i < 30; ++i)
            entries << s.entry(s.friends, test::storeCard(s.store, s.friends, [&](CardRecord& c) {
                c.setText(Field::Name, QStringLiteral("王%1").arg(i));
            }));
        // This card is in the store but not in the list, which tells the card sets apart: the
        // whole store has 31 cards, the list 30.
        test::storeCard(s.store, s.colleagues, [](CardRecord& c) { c.setText(Field::Name, u"同事甲"_qs); });
        list.setEntries(entries);
    }
    void TearDown() override { messages::setAutoAnswer(false); }
};

TEST_F(PreviewWindowTest, OpensOnTheListWithItsCommandGreyed)
{
    PreviewWindow w(s.store, list);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("打印预览"));
    EXPECT_EQ(w.cardSet(), CardSet::List);
    EXPECT_FALSE(w.command("MnuCurCards")->isEnabled());
    EXPECT_TRUE(w.command("MNuAllCards")->isEnabled());
    EXPECT_TRUE(w.command("MNuSelCards")->isEnabled());
    // A card takes five lines of text here, so 30 cards give 150. The constructor has already laid
    // out page one, which moves nextLine() past 1.
    EXPECT_EQ(w.pages().lines().size(), 30 * 5);
    EXPECT_EQ(w.pages().lines().first(), QStringLiteral("姓名:王0"));
    EXPECT_GT(w.pages().nextLine(), 1);
    QStringList captions;
    for (const char* name :
        { "MNuPrint", "MnuPdf", "MnuPrevPage", "MnuNextPage", "MNuAllCards", "MnuCurCards", "MNuSelCards" })
        captions << w.command(name)->text();
    EXPECT_EQ(captions,
        (QStringList { u"打印"_qs, u"输出PDF..."_qs, u"上一页"_qs, u"下一页"_qs, u"所有名片"_qs,
            u"当前名片"_qs, u"选择的名片"_qs }));
}

TEST_F(PreviewWindowTest, TheSetCommandsRewriteThePrintFileAndStartAtLineOne)
{
    PreviewWindow w(s.store, list);
    // Leaving page one first makes the return to it visible when the set changes.
    w.command("MnuNextPage")->trigger();
    EXPECT_EQ(w.pages().pageNo(), 2);
    w.command("MNuAllCards")->trigger();
    EXPECT_EQ(w.pages().pageNo(), 1);
    EXPECT_FALSE(w.command("MNuAllCards")->isEnabled());
    EXPECT_TRUE(w.command("MnuCurCards")->isEnabled());
    EXPECT_EQ(w.pages().lines().size(), 31 * 5);
    EXPECT_TRUE(w.pages().lines().contains(QStringLiteral("关系:同事")));

    // Nothing selected: an empty sheet with the empty first line alone.
    w.command("MNuSelCards")->trigger();
    EXPECT_TRUE(w.pages().lines().isEmpty());
    EXPECT_EQ(w.pages().nextLine(), 1);
    w.command("MnuPrevPage")->trigger();
    EXPECT_EQ(w.pages().pageNo(), 1);
}

TEST_F(PreviewWindowTest, PagingForwardAndBackFromTheMenu)
{
    PreviewWindow w(s.store, list);
    w.show();
    // QImage shares its pixels until one side writes, so this copy keeps page one while the canvas
    // draws the next page.
    const QImage firstPage = w.canvas()->sheetImage();
    w.command("MnuNextPage")->trigger();
    EXPECT_NE(w.canvas()->sheetImage(), firstPage);
    w.command("MnuPrevPage")->trigger();
    EXPECT_EQ(w.pages().pageNo(), 1);
    EXPECT_EQ(w.canvas()->sheetImage(), firstPage);
    // The keyboard pages too.
    w.activateWindow();
    // Qt matches keyboard shortcuts in the active window, so the key is sent after activation, and
    // the test ends here if that does not come.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_PageDown);
    EXPECT_EQ(w.pages().pageNo(), 2);
}

} // namespace
