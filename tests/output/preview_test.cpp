/*
 * Checks the print preview from the canvas up to its window. The canvas tests look at the sheet's
 * place in twips and pixels, at what is drawn on it, at its stored properties and at scrolling.
 * The window tests run the menu commands on thirty listed cards and follow the page number, the
 * lines and the picture. Documents must be begun on a canvas before its sheet is measured or drawn
 * on, and positions are in twips unless they belong to a widget or an image.
 */
#include "output/printjob.h"
#include "output/ui/previewcanvas.h"
#include "output/ui/previewwindow.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "prefs/settings.h"
#include "store/ui/cardlistmodel.h"
#include "tests/output/outputfixture.h"
#include "tests/support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora;

namespace {

TEST(PreviewCanvas, StartDocPutsASheetOfTheZoomedPaperThreeHundredTwipsIn)
{
    PreviewCanvas canvas;
    canvas.resize(600, 400);
    canvas.show();
    // Scrolled beforehand, so that the zero below shows that a new document resets the bar.
    canvas.horizontalBar()->setValue(100);
    canvas.beginDocument(1, A4Width, A4Height);
    EXPECT_EQ(canvas.sheetLayout().sheet(), QRect(300, 300, 11907, 16832));
    // The same corner in the widget's pixels, where the sheet is really placed.
    EXPECT_EQ(canvas.sheet()->pos(), QPoint(twips::toPixelsX(300), twips::toPixelsY(300)));
    EXPECT_EQ(canvas.horizontalBar()->value(), 0);
    EXPECT_EQ(canvas.verticalBar()->value(), 0);
    EXPECT_EQ(canvas.sheetImage().width(), 11907 / twips::perPixelX());

    // Without a printer the sizes given stand: an A5 sheet, at half size here.
    canvas.beginDocument(0.5, A5Width, A5Height);
    // The zoom halves the paper but not the scale, so drawing code uses the same coordinates at
    // any zoom.
    EXPECT_EQ(canvas.paperWidth(), 4196);
    EXPECT_EQ(canvas.scaleWidth(), A5Width);
    EXPECT_EQ(canvas.scaleHeight(), A5Height);

    // With a printer its paper stands, whatever is asked for.
    canvas.setPrinterMetrics([] {
        return std::optional<PageMetrics>(PageMetrics { 11907, 16832, 11500, 16400 });
    });
    canvas.beginDocument(1, A5Width, A5Height);
    EXPECT_EQ(canvas.sheetLayout().sheetSize(), QSize(11907, 16832));
    // The drawing width is the printer's 11500, narrower than its paper of 11907.
    EXPECT_EQ(canvas.scaleWidth(), 11500);
}

TEST(PreviewCanvas, TheScrollBarsMoveTheSheetAndItsShadow)
{
    PreviewCanvas canvas;
    canvas.resize(400, 300);
    canvas.show();
    canvas.beginDocument(1, A4Width, A4Height);
    QScrollBar* v = canvas.verticalBar();
    EXPECT_TRUE(v->isVisible());
    // The bar's range comes from the layout, which knows how much of the sheet lies outside the
    // canvas.
    EXPECT_EQ(v->maximum(), canvas.sheetLayout().vertical().maximum);
    const QPoint before = canvas.sheet()->pos();
    const QWidget* shadow = canvas.findChild<QWidget*>(QStringLiteral("Line2"));
    const int shadowBefore = shadow->y();
    v->setValue(1500);
    // The bars count in twips: at 1500 the sheet's top is at -1200.
    EXPECT_EQ(canvas.sheetLayout().sheet().y(), 300 - 1500);
    // The widget moves by the same distance in pixels, 100 of them at 15 twips a pixel. The shadow
    // is a widget of its own and has to be moved along.
    EXPECT_EQ(canvas.sheet()->y(), before.y() - 1500 / twips::perPixelY());
    EXPECT_EQ(shadow->y(), shadowBefore - 1500 / twips::perPixelY());
    // A larger control than the sheet needs hides the bar.
    canvas.beginDocument(0.1, A4Width, A4Height);
    canvas.resize(400, 300);
    // A tenth of A4 is about 1190 by 1683 twips. At 15 twips a pixel the canvas has 6000 by 4500,
    // so the sheet fits with its margins.
    EXPECT_FALSE(v->isVisible());
    EXPECT_FALSE(canvas.horizontalBar()->isVisible());
}

TEST(PreviewCanvas, TheSheetKeepsWhatIsDrawnAndAFontSizeChangesOnlyLaterText)
{
    PreviewCanvas canvas;
    canvas.resize(600, 400);
    canvas.show();
    // White paper and black ink, whatever the defaults are.
    canvas.loadProperties(
        { { QStringLiteral("BackColor"), quint32(0xFFFFFF) }, { QStringLiteral("ForeColor"), quint32(0) } });
    PrintJob job;
    job.beginDocument(canvas, 1);
    job.setFontSize(12);
    job.writeLine(QStringLiteral("中文行"));
    // Turns the position below the first line from scale units into image rows. The last row is
    // left out because the next line begins there.
    const int rows = int(job.currentY() * canvas.sheetImage().height() / canvas.scaleHeight()) - 1;
    const QImage first = canvas.sheetImage().copy(0, 0, canvas.sheetImage().width(), rows);
    EXPECT_NE(first, QImage(first.size(), first.format()).copy()) << "nothing drawn";
    const double y = job.currentY();
    job.setFontSize(30);
    // A new font size leaves the position alone; it counts from the next line on.
    EXPECT_EQ(job.currentY(), y);
    job.writeLine(QStringLiteral("大字"));
    // 30 points against 12 is 2.5 times the height. The limit of 1.8 times leaves room for
    // rounding and for differences between fonts.
    EXPECT_GT(job.currentY() - y, 2 * y * 0.9);
    // The large line stands below and has not touched the rows of the small one.
    EXPECT_EQ(canvas.sheetImage().copy(0, 0, canvas.sheetImage().width(), rows), first);
    // Moving the sheet leaves the picture as it is.
    canvas.verticalBar()->setValue(500);
    canvas.refresh();
    EXPECT_EQ(canvas.sheetImage().copy(0, 0, canvas.sheetImage().width(), rows), first);
    canvas.clearSheet();
    // A pixel near the corner has the white back colour after clearing.
    EXPECT_EQ(canvas.sheetImage().pixel(5, 5), QColor(Qt::white).rgb());
}

TEST(PreviewCanvas, TheCoresFontAndPictureDescriptionsReachTheSheet)
{
    PreviewCanvas canvas;
    canvas.resize(600, 400);
    canvas.show();
    canvas.loadProperties({ { QStringLiteral("BackColor"), quint32(0xFFFFFF) } });
    PrintJob job;
    job.beginDocument(canvas, 1);
    const QFont before = canvas.qtFont();
    // Starts from the current description, so that just three of its fields differ.
    FontDescription wanted = canvas.fontDescription();
    wanted.pointSize = 20;
    wanted.bold = true;
    wanted.underline = true;
    canvas.setFontDescription(wanted);
    EXPECT_EQ(canvas.fontDescription(), wanted);
    EXPECT_EQ(canvas.qtFont().families(), before.families()) << "the fallbacks stay";

    // A red square given as PNG bytes, then one named by a file that is not there.
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(red.save(&buffer, "PNG"));
    // 1440 twips are one inch, so the four-pixel picture is stretched to a square inch at the top
    // left.
    job.printPicture({ {}, png }, 0, 0, 1440, 1440);
    // The missing file must leave its square blank and not disturb the picture before it.
    job.printPicture({ QStringLiteral("/nonexistent/picture.png"), {} }, 2880, 0, 1440, 1440);
    const QImage& sheet = canvas.sheetImage();
    // Reads the sheet at a position in scale units. 720 is the middle of the first square and 2880
    // + 720 = 3600 that of the second.
    const auto at = [&](double x, double y) {
        return sheet.pixel(
            int(x * sheet.width() / canvas.scaleWidth()), int(y * sheet.height() / canvas.scaleHeight()));
    };
    EXPECT_EQ(at(720, 720), QColor(Qt::red).rgb());
    EXPECT_EQ(at(3600, 720), QColor(Qt::white).rgb());
}

TEST(PreviewCanvas, OnlyPropertiesThatDifferFromTheirDefaultsAreStored)
{
    QWidget host;
    // The parent owns the canvas and deletes it at the end of the test.
    auto* canvas = new PreviewCanvas(&host);
    EXPECT_TRUE(canvas->storedProperties().isEmpty());
    QStringList told;
    QObject::connect(canvas, &PreviewCanvas::propertyChanged, [&](const QString& n) { told << n; });
    canvas->setFontName(QStringLiteral("宋体"));
    canvas->setPenMode(PenMode::XorPen);
    // The signals come in the order of the calls, and the font name is told under another name
    // than it is stored under.
    EXPECT_EQ(told, (QStringList { u"fontname"_qs, u"DrawMode"_qs }));
    const QVariantMap stored = canvas->storedProperties();
    // A QVariantMap sorts its keys, so DrawMode comes before Font although it was set later.
    EXPECT_EQ(stored.keys(), (QStringList { u"DrawMode"_qs, u"Font"_qs }));
    // A property missing from the loaded map goes back to its default, so an empty map resets them
    // both.
    canvas->loadProperties({});
    EXPECT_TRUE(canvas->storedProperties().isEmpty());
}

TEST(PreviewCanvas, TheWheelScrollsTheSheetAndAsksForAZoomWithCtrl)
{
    PreviewCanvas canvas;
    canvas.resize(400, 300);
    canvas.show();
    canvas.beginDocument(1, A4Width, A4Height);
    QList<int> zooms;
    QObject::connect(&canvas, &PreviewCanvas::zoomRequested, [&](int steps) { zooms << steps; });
    // Sends a wheel event straight to the canvas. 120 is one notch, and a negative value turns the
    // wheel towards the user, which scrolls down.
    auto wheel = [&](int dy, Qt::KeyboardModifiers mods) {
        const QPointF at(50, 50);
        QWheelEvent e(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, mods,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(&canvas, &e);
    };
    QScrollBar* v = canvas.verticalBar();
    wheel(-120, Qt::NoModifier);
    // One notch is three single steps.
    EXPECT_EQ(v->value(), 3 * v->singleStep());
    EXPECT_EQ(canvas.sheetLayout().sheet().y(), 300 - v->value());
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(v->value(), 0);
    // Shift sends the same turn to the horizontal bar.
    wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(canvas.horizontalBar()->value(), 3 * canvas.horizontalBar()->singleStep());
    wheel(120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    // With Ctrl the canvas asks for a zoom, one step for each notch, with the sign of the turn.
    EXPECT_EQ(zooms, (QList<int> { 1, -1 }));
}

TEST(PreviewCanvas, AResizeWhileScrolledKeepsTheSheetWhereTheBarsSay)
{
    PreviewCanvas canvas;
    canvas.resize(400, 300);
    canvas.show();
    canvas.beginDocument(1, A4Width, A4Height);
    QScrollBar* v = canvas.verticalBar();
    QScrollBar* h = canvas.horizontalBar();
    // At the far end a larger canvas lowers the maximum, and the bar cuts its value down to it.
    // The sheet must follow that new value.
    v->setValue(v->maximum());
    h->setValue(h->maximum());
    for (const QSize size : { QSize(500, 420), QSize(380, 260) }) {
        canvas.resize(size);
        EXPECT_EQ(canvas.sheetLayout().sheet().topLeft(), QPoint(300 - h->value(), 300 - v->value()));
        // The corner is negative here, so the rounding matters: -710 twips at 15 a pixel are
        // -47.3, which floor() makes -48, while a plain cast would give -47.
        EXPECT_EQ(canvas.sheet()->pos(),
            QPoint(int(std::floor((300.0 - h->value()) / twips::perPixelX())),
                int(std::floor((300.0 - v->value()) / twips::perPixelY()))));
    }
}

// Gives each test a store of its own with 31 cards, thirty of them in the list.
class PreviewWindowTest : public ::testing::Test
{
protected:
    test::OutputStore s;
    CardListModel list;

    void SetUp() override
    {
        // Messages of earlier tests are dropped, since the history outlives a single test.
        messages::clearHistory();
        messages::setAutoAnswer(true);
        QList<CardEntry> entries;
        for (int i = 0; i < 30; ++i)
            entries << s.entry(s.friends, test::storeCard(s.store, s.friends, [&](CardRecord& c) {
                c.setText(Field::Name, QStringLiteral("王%1").arg(i));
            }));
        // In the store but not in the list, so the sets "all" and "list" can be told apart: 31
        // cards against 30.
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
    // The command of the set on show is disabled and the other two can be chosen.
    EXPECT_FALSE(w.command("MnuCurCards")->isEnabled());
    EXPECT_TRUE(w.command("MNuAllCards")->isEnabled());
    EXPECT_TRUE(w.command("MNuSelCards")->isEnabled());
    EXPECT_EQ(w.pages().lines().size(), 30 * 5);
    EXPECT_EQ(w.pages().lines().first(), QStringLiteral("姓名:王0"));
    // The first page is laid out by the constructor, so the line that the next page begins with is
    // already known.
    EXPECT_GT(w.pages().nextLine(), 1);
    QStringList captions;
    for (const char* name :
        { "MNuPrint", "MnuPdf", "MnuPrevPage", "MnuNextPage", "MNuAllCards", "MnuCurCards", "MNuSelCards" })
        captions << w.command(name)->text();
    EXPECT_EQ(captions,
        (QStringList { u"打印"_qs, u"输出PDF..."_qs, u"上一页"_qs, u"下一页"_qs, u"所有名片"_qs,
            u"当前名片"_qs, u"选择的名片"_qs }));
    EXPECT_EQ(w.pageLabel()->text(), QStringLiteral("第 1 页"));
}

TEST_F(PreviewWindowTest, FirstLastPageAndThePageNumberInTheWindow)
{
    PreviewWindow w(s.store, list);
    w.nextPage();
    EXPECT_EQ(w.pageLabel()->text(), QStringLiteral("第 2 页"));
    // Paging to the end one page at a time gives the last page the command goes to.
    PreviewWindow paged(s.store, list);
    // nextLine() counts from 1, so one less is the number of lines paged through. With 150 lines
    // the loop ends at 151.
    while (paged.pages().nextLine() - 1 < paged.pages().lines().size())
        paged.nextPage();
    w.command("MnuLastPage")->trigger();
    EXPECT_EQ(w.pages().pageNo(), paged.pages().pageNo());
    // Compares the pictures too, since a right page number could stand over the wrong lines.
    EXPECT_EQ(w.canvas()->sheetImage(), paged.canvas()->sheetImage());
    EXPECT_EQ(w.pageLabel()->text(), QStringLiteral("第 %1 页").arg(paged.pages().pageNo()));
    // Once there, the last page stays.
    w.command("MnuLastPage")->trigger();
    EXPECT_EQ(w.pages().pageNo(), paged.pages().pageNo());
    w.command("MnuPrevPage")->trigger();
    EXPECT_EQ(w.pages().pageNo(), paged.pages().pageNo() - 1);
    w.command("MnuFirstPage")->trigger();
    EXPECT_EQ(w.pages().pageNo(), 1);
    EXPECT_EQ(w.pageLabel()->text(), QStringLiteral("第 1 页"));
}

TEST_F(PreviewWindowTest, ZoomStepsFitToWidthAndCtrlWheel)
{
    PreviewWindow w(s.store, list);
    w.resize(800, 600);
    w.show();
    const int width = w.canvas()->sheetImage().width();
    // Zooms on page 2, because a return to the first page would not be noticed there.
    w.command("MnuNextPage")->trigger();
    w.command("MnuZoomIn")->trigger();
    EXPECT_DOUBLE_EQ(w.zoom(), 1.25);
    // Whole pixels on both sides of the comparison allow a difference of two.
    EXPECT_NEAR(w.canvas()->sheetImage().width(), width * 1.25, 2);
    // The page on screen stays.
    EXPECT_EQ(w.pages().pageNo(), 2);
    w.command("MnuZoomOut")->trigger();
    // The first step leads from 1.25 back to 1 and the second to 0.75.
    w.command("MnuZoomOut")->trigger();
    EXPECT_DOUBLE_EQ(w.zoom(), 0.75);
    w.command("MnuFitWidth")->trigger();
    const SheetLayout& l = w.canvas()->sheetLayout();
    // 600 is the margin of 300 twips on both sides. At 15 twips a pixel the tolerance is 32.
    EXPECT_NEAR(l.sheet().width(), l.viewport().width() - 600, 2 * twips::perPixelX() + 2);
    EXPECT_FALSE(w.canvas()->horizontalBar()->isVisible());
    const double fitted = w.zoom();
    // Stands for a turn of the wheel with Ctrl: the window, not the canvas, changes the zoom.
    emit w.canvas()->zoomRequested(1);
    EXPECT_GT(w.zoom(), fitted);
    EXPECT_EQ(w.pages().pageNo(), 2);
}

TEST_F(PreviewWindowTest, ThePageNumbersFollowTheirSetting)
{
    test::clearSettings();
    Settings settings;
    // With cleared settings the page numbers are on.
    PreviewWindow on(s.store, list, nullptr, {}, &settings);
    EXPECT_TRUE(on.command("MnuPageNumbers")->isChecked());
    EXPECT_TRUE(on.pages().pageNumbers());
    on.command("MnuPageNumbers")->trigger();
    EXPECT_FALSE(on.pages().pageNumbers());
    // A second window on the same settings begins with the choice made in the first.
    PreviewWindow off(s.store, list, nullptr, {}, &settings);
    EXPECT_FALSE(off.command("MnuPageNumbers")->isChecked());
    EXPECT_FALSE(off.pages().pageNumbers());
}

TEST_F(PreviewWindowTest, TheSetCommandsRewriteThePrintFileAndStartAtLineOne)
{
    PreviewWindow w(s.store, list);
    w.command("MnuNextPage")->trigger();
    EXPECT_EQ(w.pages().pageNo(), 2);
    w.command("MNuAllCards")->trigger();
    EXPECT_EQ(w.pages().pageNo(), 1);
    EXPECT_FALSE(w.command("MNuAllCards")->isEnabled());
    EXPECT_TRUE(w.command("MnuCurCards")->isEnabled());
    // The card outside the list is counted now, and its folder shows in the relation line checked
    // next.
    EXPECT_EQ(w.pages().lines().size(), 31 * 5);
    EXPECT_TRUE(w.pages().lines().contains(QStringLiteral("关系:同事")));

    // Nothing selected: an empty sheet with the empty first line alone.
    w.command("MNuSelCards")->trigger();
    EXPECT_TRUE(w.pages().lines().isEmpty());
    EXPECT_EQ(w.pages().nextLine(), 1);
    // Paging back from the first page stays there, also on an empty sheet.
    w.command("MnuPrevPage")->trigger();
    EXPECT_EQ(w.pages().pageNo(), 1);
}

TEST_F(PreviewWindowTest, PagingForwardAndBackFromTheMenu)
{
    PreviewWindow w(s.store, list);
    w.show();
    // A copy by value, which keeps the first page while the canvas draws the second on its own
    // image.
    const QImage firstPage = w.canvas()->sheetImage();
    w.command("MnuNextPage")->trigger();
    EXPECT_NE(w.canvas()->sheetImage(), firstPage);
    w.command("MnuPrevPage")->trigger();
    EXPECT_EQ(w.pages().pageNo(), 1);
    // Paging back must lay out the same lines as before, so the pictures are equal pixel by pixel.
    EXPECT_EQ(w.canvas()->sheetImage(), firstPage);
    // The keyboard pages too.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Sent to the window itself, as a user would page without choosing a control first.
    QTest::keyClick(&w, Qt::Key_PageDown);
    EXPECT_EQ(w.pages().pageNo(), 2);
}

} // namespace
