/*
 * Checks how card lines are split into pages on the on-screen sheet and on paper. The fixture
 * loads twenty short lines; show() draws the next page on the fake canvas, while printAll() sends
 * whole documents to the fake paper. Both fakes log each text with its position, and the expected
 * breaks are read from those logs. Stepping back with backOnePage() draws nothing, so tests call
 * show() again to see the page.
 */
#include "output/cardpages.h"
#include "output/printjob.h"
#include "tests/output/fakesurface.h"

#include <gtest/gtest.h>

using namespace velmora;
using test::FakeCanvas;
using test::FakePaper;

namespace {

// Lines 200 high on a printable height of 2000: the sheet takes 7 lines after
// its empty first line, paper (one more empty line) 6.
class CardPagesTest : public ::testing::Test
{
protected:
    // Paper width and height come first, then the printable width and height, the same order as in
    // FakePaper::pageMetrics().
    PrintJob job { [] { return std::optional<PageMetrics>(PageMetrics { 12000, 2400, 11000, 2000 }); } };
    FakeCanvas canvas;
    FakePaper paper;
    CardPages pages;

    void SetUp() override
    {
        QStringList lines;
        for (int i = 1; i <= 20; ++i)
            lines << QStringLiteral("行%1").arg(i);
        pages.setLines(lines);
        // The fake paper reports its own height, 16000 by default; it has to equal the job's 2000
        // for paper to break where the sheet does.
        paper.scaleH = 2000;
    }
    // The card lines on the sheet now.
    QStringList shown() const
    {
        // The empty first line is logged as "text@0,0:" with nothing after the colon and is
        // dropped here. A page number is text too and stays in the result.
        QStringList out;
        for (const QString& d : canvas.drawn) {
            const qsizetype colon = d.indexOf(u':');
            if (d.startsWith(u"text@") && colon + 1 < d.size())
                out << d.mid(colon + 1);
        }
        return out;
    }
    bool show() { return pages.printPage(job, canvas, 200); }
};

TEST_F(CardPagesTest, LinesGoThreeSpacesInBelowAnEmptyFirstLine)
{
    EXPECT_TRUE(show());
    // One empty line plus seven card lines. After the line at 1400, y is 1600, and 1600 + 2 * 200
    // reaches 2000, so the page is full.
    ASSERT_EQ(canvas.drawn.size(), 8);
    EXPECT_EQ(canvas.drawn[0], QStringLiteral("text@0,0:"));
    EXPECT_EQ(canvas.drawn[1], QStringLiteral("text@0,200:   行1"));
    EXPECT_EQ(canvas.drawn[7], QStringLiteral("text@0,1400:   行7"));
    EXPECT_EQ(canvas.size, 12);
    EXPECT_EQ(pages.nextLine(), 8);
}

TEST_F(CardPagesTest, PagingPastTheEndShowsAnEmptySheetAndComesBack)
{
    show();
    EXPECT_TRUE(show());
    EXPECT_FALSE(show()); // lines 15 to 20
    EXPECT_EQ(shown().first(), QStringLiteral("   行15"));
    EXPECT_EQ(pages.pageNo(), 3);
    // The empty sheet counts as page 4 and starts at {21, 0}. Showing it again adds no further
    // page, so a single step back is enough to reach page 3.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(show());
        EXPECT_TRUE(shown().isEmpty());
        EXPECT_EQ(canvas.drawn, QStringList { QStringLiteral("text@0,0:") });
        EXPECT_EQ(pages.pageNo(), 4);
    }
    ASSERT_TRUE(pages.backOnePage());
    show();
    EXPECT_EQ(shown().first(), QStringLiteral("   行15"));
    EXPECT_EQ(pages.pageStarts(), (QList<PagePos> { { 1, 0 }, { 8, 0 }, { 15, 0 }, { 21, 0 } }));
}

TEST_F(CardPagesTest, ForwardThreeBackTwoShowsTheSecondPageAgain)
{
    show();
    show();
    const QStringList second = shown();
    show();
    show();
    ASSERT_TRUE(pages.backOnePage());
    show();
    ASSERT_TRUE(pages.backOnePage());
    show();
    EXPECT_EQ(shown(), second);
    EXPECT_EQ(pages.pageNo(), 2);
    // The first page has no page before it.
    ASSERT_TRUE(pages.backOnePage());
    EXPECT_FALSE(pages.backOnePage());
    EXPECT_EQ(pages.pageNo(), 1);
    EXPECT_EQ(pages.nextLine(), 1);
}

TEST_F(CardPagesTest, ThePageIsFullByTheWindowsLineHeightNotTheSurfaces)
{
    // With the window's lines 300 high: full once y + 600 >= 2000, so lines at 200 to 1200.
    pages.printPage(job, canvas, 300);
    EXPECT_EQ(shown().size(), 6);
}

TEST_F(CardPagesTest, PaperHoldsTheSheetsPagesInOneDocument)
{
    EXPECT_EQ(pages.printAll(job, paper, 200), 3);
    EXPECT_EQ(paper.jobs, 1);
    EXPECT_EQ(paper.drawn.count(QStringLiteral("newpage")), 2);
    EXPECT_EQ(paper.drawn.count(QStringLiteral("end")), 1);
    // The empty line of the document's start, then the first card line where the sheet has it.
    EXPECT_EQ(paper.drawn[1], QStringLiteral("text@0,0:"));
    EXPECT_EQ(paper.drawn[2], QStringLiteral("text@0,200:   行1"));
    EXPECT_EQ(paper.drawn.filter(QStringLiteral("行")).size(), 20);
    // FakePaper::newPage() leaves x and y alone, so "text@0,0:" right after "newpage" proves that
    // the printing code resets the position itself.
    const qsizetype second = paper.drawn.indexOf(QStringLiteral("newpage"));
    EXPECT_EQ(paper.drawn[second + 1], QStringLiteral("text@0,0:"));
    EXPECT_EQ(paper.drawn[second + 2], QStringLiteral("text@0,200:   行8"));
    // The sheet's paging is left as it was.
    EXPECT_EQ(pages.pageNo(), 1);
    EXPECT_EQ(pages.nextLine(), 1);
}

TEST_F(CardPagesTest, ARangeOfPagesAndAProgressThatStops)
{
    EXPECT_EQ(pages.printAll(job, paper, 200, 2, 2), 1);
    EXPECT_EQ(paper.drawn.filter(QStringLiteral("行")).first(), QStringLiteral("text@0,200:   行8"));
    EXPECT_EQ(paper.drawn.filter(QStringLiteral("行")).size(), 7);
    QList<int> done;
    // A last page of 0 sets no limit at page 1, as the second progress call shows. Progress counts
    // lines after each page, 7 and then 14; returning false at 14 stops the run with -1.
    EXPECT_EQ(pages.printAll(job, paper, 200, 1, 0,
                  [&](int d, int all) {
                      done << d;
                      EXPECT_EQ(all, 20);
                      return d < 14;
                  }),
        -1);
    EXPECT_EQ(done, (QList<int> { 7, 14 }));
}

TEST_F(CardPagesTest, ALongLineGoesOnInFurtherLinesAndAcrossPages)
{
    // 300 for the indent, 100 a character: 107 characters to a line of 11000.
    QStringList lines;
    for (int i = 1; i <= 6; ++i)
        lines << QStringLiteral("行%1").arg(i);
    lines << QString(150, u'长') << QStringLiteral("末行");
    pages.setLines(lines);
    EXPECT_TRUE(show());
    EXPECT_EQ(shown().last(), QStringLiteral("   ") + QString(107, u'长'));
    EXPECT_EQ(pages.next(), (PagePos { 7, 107 }));
    EXPECT_FALSE(show());
    EXPECT_EQ(
        shown(), (QStringList { QStringLiteral("   ") + QString(43, u'长'), QStringLiteral("   末行") }));
    show();
    ASSERT_TRUE(pages.backOnePage());
    show();
    EXPECT_EQ(shown().first(), QStringLiteral("   ") + QString(43, u'长'));
    // Paper breaks it the same way.
    EXPECT_EQ(pages.printAll(job, paper, 200), 2);
    EXPECT_EQ(paper.drawn.filter(QStringLiteral("长")).size(), 2);
}

TEST_F(CardPagesTest, PageNumbersStandAtTheFootAndTakeTheirRoom)
{
    pages.setPageNumbers(true);
    // y + 400 + 200 >= 2000 from 1400: six lines a page.
    EXPECT_TRUE(show());
    EXPECT_EQ(shown().size(), 6 + 1);
    // "第 1 页" has five characters, 500 wide, so it is centred at 5250; its top is one line above
    // the foot, 2000 - 200.
    EXPECT_EQ(canvas.drawn.last(), QStringLiteral("text@%1,1800:第 1 页").arg((11000 - 500) / 2));
    show();
    EXPECT_EQ(canvas.drawn.last().section(u':', 1), QStringLiteral("第 2 页"));
}

TEST_F(CardPagesTest, PrintingStopsAtAPageThatTakesNoLine)
{
    paper.scaleH = 500;
    // After the empty line y is 200, and 200 + 400 is already past 500. Printing has to end after
    // this page, because further pages would take no line either.
    EXPECT_EQ(pages.printAll(job, paper, 200), 1);
    EXPECT_TRUE(paper.drawn.filter(QStringLiteral("行")).isEmpty());
}

TEST(CardPagesText, ThePrintFileIsReadAsLinesOfTheCodePage)
{
    CardPages pages;
    // The bytes are GBK. The final line break adds no empty line, and the line holding a single
    // space is kept.
    pages.setText(QByteArray("\xd0\xd5\xc3\xfb:\xd5\xc5\xc8\xfd\r\n \r\n"));
    EXPECT_EQ(pages.lines(), (QStringList { QStringLiteral("姓名:张三"), QStringLiteral(" ") }));
    pages.setText({});
    EXPECT_TRUE(pages.lines().isEmpty());
}

} // namespace
