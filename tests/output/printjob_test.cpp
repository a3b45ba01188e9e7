/*
 * Checks the page arithmetic of PrintJob without a window or a printer. A fake canvas and a fake
 * paper note each drawing call as a short string, so positions can be compared exactly. Each test
 * begins with beginDocument, which chooses the target and sets up margins, line gap and pen. The
 * calls after it move that one pen, so their order decides the expected numbers. Lengths are in
 * twips, and the fakes measure 100 for a character and 200 for a line.
 */
#include "output/printjob.h"
#include "tests/output/fakesurface.h"

#include <gtest/gtest.h>

using namespace velmora;
using test::FakeCanvas;
using test::FakePaper;

namespace {

TEST(PrintJob, ACanvasWithoutPrinterTakesTheStoredPaperOrA4)
{
    PrintJob job;
    FakeCanvas canvas;
    // No printer metrics and no stored paper: A4 serves both as sheet and as printable area. The
    // fake notes zoom, width and height.
    job.beginDocument(canvas, 1);
    EXPECT_EQ(canvas.paperW, A4Width);
    EXPECT_EQ(canvas.paperH, A4Height);
    EXPECT_EQ(canvas.scaleWidth(), A4Width);
    EXPECT_EQ(canvas.scaleHeight(), A4Height);
    EXPECT_EQ(canvas.started, QStringLiteral("1,11907,16832"));

    // A5 is known by name even in small letters, so the sizes 1 and 2 passed with it are ignored.
    // Letter below takes the numbers it is given.
    job.setPaperSize(QStringLiteral("a5"), 1, 2);
    job.beginDocument(canvas, 0.5);
    EXPECT_EQ(canvas.paperW, 8392);
    EXPECT_EQ(canvas.scaleHeight(), 11907);
    EXPECT_EQ(canvas.started, QStringLiteral("0.5,8392,11907"));

    job.setPaperSize(QStringLiteral("Letter"), 12240, 15840);
    EXPECT_EQ(job.storedPaperWidth(), 12240);
    EXPECT_EQ(job.storedPaperHeight(), 15840);
}

TEST(PrintJob, ACanvasTakesThePrintersMetricsWhenThereIsOne)
{
    // The metrics hold the sheet first and the printable area second. paperHeight() answers with
    // the printable 16400, not with the sheet's 17000.
    PrintJob job([] { return std::optional<PageMetrics>(PageMetrics { 12000, 17000, 11500, 16400 }); });
    FakeCanvas canvas;
    job.beginDocument(canvas, 1);
    EXPECT_EQ(canvas.paperW, 12000);
    EXPECT_EQ(canvas.paperH, 17000);
    EXPECT_EQ(canvas.scaleWidth(), 11500);
    EXPECT_EQ(canvas.scaleHeight(), 16400);
    EXPECT_EQ(job.paperHeight(), 16400);
}

TEST(PrintJob, SelectingATargetSetsTheMarginsOnlyForACanvas)
{
    PrintJob job;
    FakePaper paper;
    job.setMargins(700, 900);
    job.beginDocument(paper, 1);
    EXPECT_EQ(job.leftMargin(), 700);
    EXPECT_EQ(job.topMargin(), 900);
    EXPECT_EQ(job.lineGap(), 0);
    EXPECT_TRUE(job.targetIsPrinter());

    FakeCanvas canvas;
    // A width of 0 is the special case in which no margin can be worked out.
    canvas.scaleW = 0;
    job.beginDocument(canvas, 1);
    // A canvas of no width gives the margin of 50; its top margin is 50 from now on.
    EXPECT_EQ(job.leftMargin(), 50);
    EXPECT_EQ(job.topMargin(), 50);
    EXPECT_EQ(job.lineGap(), 10);
    EXPECT_FALSE(job.targetIsPrinter());
    // The canvas is cleared: the pen at the top-left corner.
    EXPECT_EQ(job.currentX(), 0);
    EXPECT_EQ(job.currentY(), 0);

    // The first run has given the canvas a width, so the fallback of 50 no longer applies and the
    // left margin becomes 0.
    job.beginDocument(canvas, 1);
    EXPECT_EQ(job.leftMargin(), 0);
    // Going back to paper doesn't undo what the canvas set: line gap and top margin stay.
    job.beginDocument(paper, 1);
    EXPECT_EQ(job.lineGap(), 10);
    EXPECT_EQ(job.topMargin(), 50);
}

TEST(PrintJob, ThePrinterBeginsWithOneEmptyLineAndEveryPrintEndsALine)
{
    PrintJob job;
    FakePaper paper;
    job.beginDocument(paper, 1);
    EXPECT_EQ(paper.jobs, 1);
    // The empty first line takes 200, and the two lines that follow bring the pen to 600. The x of
    // 300 holds for one line only, as each line end returns to the left margin.
    EXPECT_EQ(job.currentY(), 200);
    job.setCurrentX(300);
    job.writeLine(QStringLiteral("一"));
    job.writeLine(QStringLiteral("二"));
    EXPECT_EQ(job.currentY(), 600);
    EXPECT_EQ(job.currentX(), 0);
    job.endDocument();
    EXPECT_EQ(paper.drawn,
        (QStringList {
            u"begin"_qs, u"text@0,0:"_qs, u"text@300,200:一"_qs, u"text@0,400:二"_qs, u"end"_qs }));
}

TEST(PrintJob, CenterBlockCentresOnThePrintableWidth)
{
    PrintJob job;
    FakePaper paper;
    paper.scaleW = 11000;
    job.beginDocument(paper, 1);
    job.setMargins(0, 123);
    // The margin is half of what the block leaves free: (11000 - 4000) / 2 = 3500. A block as wide
    // as the area or wider gets 0, and a width of zero or less gets 50.
    struct
    {
        double area, left;
    } cases[] = { { 0, 50 }, { -5, 50 }, { 11000, 0 }, { 20000, 0 }, { 4000, 3500 } };
    for (const auto& c : cases) {
        job.centerBlock(c.area);
        EXPECT_EQ(job.leftMargin(), c.left) << c.area;
        EXPECT_EQ(job.currentX(), c.left);
        EXPECT_EQ(job.currentY(), 123);
    }
    // One line down from the top margin is 123 + 200 = 323, and x returns to the centred margin.
    job.newLine();
    EXPECT_EQ(job.currentY(), 323);
    EXPECT_EQ(job.currentX(), 3500);
}

TEST(PrintJob, FontSizeIsScaledByTheZoomOnACanvasOnly)
{
    PrintJob job;
    FakeCanvas canvas;
    // At zoom 2 the canvas gets 24 for a size of 12, while fontSize() still reports the 12 asked
    // for. Paper ignores the zoom.
    job.beginDocument(canvas, 2);
    job.setFontSize(12);
    EXPECT_EQ(canvas.size, 24);
    EXPECT_EQ(job.fontSize(), 12);
    FakePaper paper;
    job.beginDocument(paper, 2);
    job.setFontSize(12);
    EXPECT_EQ(paper.size, 12);
    EXPECT_EQ(job.fontSize(), 12);
}

TEST(PrintJob, DrawCellDrawsTheEdgesOfItsDigitsAndRestoresTheLineWidth)
{
    PrintJob job;
    FakeCanvas canvas;
    job.beginDocument(canvas, 1); // line gap 10
    // The digits stand for left, top, right and bottom, and each gives the width of its line, with
    // 0 for none. Missing digits count as 0, so "01" draws the top alone. The right edge lies at
    // 1000 + 400 + 10 = 1410, the bottom at 500 + 200 + 400 + 10 = 1110.
    struct
    {
        const char16_t* border;
        QStringList lines;
    } cases[] = {
        { u"1010", { u"line:1000,500,1000,1110:1"_qs, u"line:1410,500,1410,1110:1"_qs } },
        { u"0000", {} },
        { u"2000", { u"line:1000,500,1000,1110:2"_qs } },
        { u"0001", { u"line:1000,1110,1410,1110:1"_qs } },
        { u"01", { u"line:1000,500,1410,500:1"_qs } },
    };
    for (const auto& c : cases) {
        canvas.drawn.clear();
        // Borders change the line width while they are drawn, so each case starts from 1 and must
        // end with it.
        canvas.width = 1;
        job.setCurrentX(1000);
        job.setCurrentY(500);
        QString text = QStringLiteral("ab");
        // Height: 200 for "XX的" + space 400 + gap 10.
        job.drawCell(text, 400, QStringLiteral("l"), 400, QString::fromUtf16(c.border));
        QStringList lines = canvas.drawn.filter(QStringLiteral("line:"));
        EXPECT_EQ(lines, c.lines) << QString::fromUtf16(c.border).toStdString();
        EXPECT_EQ(canvas.width, 1);
        // The next cell begins at the top-right corner.
        EXPECT_EQ(job.currentX(), 1410);
        EXPECT_EQ(job.currentY(), 500);
        // Text: x0 + gap, y0 + (gap + space) / 2.
        EXPECT_EQ(canvas.drawn.last(), QStringLiteral("text@1010,705:ab"));
    }
}

TEST(PrintJob, DrawCellShortensTheCallersTextAndAligns)
{
    PrintJob job;
    FakeCanvas canvas;
    job.beginDocument(canvas, 1);
    job.setCurrentX(0);
    job.setCurrentY(0);
    // Five characters need 500 but the cell has 300, so three remain. The caller's own string is
    // cut, which lets the caller see what was printed.
    QString text = QStringLiteral("一二三四五");
    job.drawCell(text, 300, QStringLiteral("r"), 0, QStringLiteral("0000"));
    EXPECT_EQ(text, QStringLiteral("一二三"));
    // Right: x0 + len - width = 0.
    EXPECT_EQ(canvas.drawn.last(), QStringLiteral("text@0,5:一二三"));

    job.setCurrentX(0);
    text = QStringLiteral("ab");
    // Centred text starts at (500 - 200) / 2 = 150, and the capital C works like the small one.
    job.drawCell(text, 500, QStringLiteral("C"), 0, QString());
    EXPECT_EQ(canvas.drawn.last(), QStringLiteral("text@150,5:ab"));

    job.setCurrentX(0);
    text = QStringLiteral("很长的一段文字");
    // A cell length of 0 sets no limit, so the text stays whole.
    job.drawCell(text, 0, QString(), 0, QString());
    EXPECT_EQ(text, QStringLiteral("很长的一段文字"));
}

TEST(PrintJob, DrawOutlinedCellOutlinesTheCellOnePixelWide)
{
    PrintJob job;
    FakeCanvas canvas;
    job.beginDocument(canvas, 1);
    canvas.width = 3;
    job.setCurrentX(100);
    job.setCurrentY(100);
    QString text = QStringLiteral("x");
    // The box ends at 100 + 200 + 10 = 310 both ways. It is drawn with width 1 although the canvas
    // stood at 3, which must be back afterwards.
    job.drawOutlinedCell(text, 200, QStringLiteral("c"), 0);
    EXPECT_TRUE(canvas.drawn.contains(QStringLiteral("box:100,100,310,310:1")))
        << canvas.drawn.join(u' ').toStdString();
    EXPECT_EQ(canvas.width, 3);
    EXPECT_EQ(job.currentX(), 310);
}

TEST(PrintJob, NewPageOnTheCanvasClearsIt)
{
    PrintJob job;
    FakeCanvas canvas;
    job.beginDocument(canvas, 1);
    job.writeLine(QStringLiteral("x"));
    // The canvas shows one page at a time, so the line written before is gone and the pen is at
    // the top again.
    job.newPage();
    EXPECT_TRUE(canvas.drawn.isEmpty());
    EXPECT_EQ(job.currentY(), 0);
}

} // namespace
