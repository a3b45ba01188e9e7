// Printing through Qt's PDF output: every job the default printer gets lands
// in a PDF file of its own, whose text pdftotext reads back.
#include "editor/ui/filedialogs.h"
#include "output/cardtext.h"
#include "output/textfile.h"
#include "output/ui/outputcommands.h"
#include "output/ui/previewwindow.h"
#include "output/ui/printers.h"
#include "platform/ui/messages.h"
#include "store/ui/cardlistmodel.h"
#include "tests/output/outputfixture.h"
#include "tests/output/pdftext.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Sends printer output to a temporary folder and keeps the expected text of the list, so that a
// test can print, read the PDFs back and compare whole texts. The expected lines come from
// writeEntryCards() on the same entries, cleaned the same way as the PDF lines.
class PrintingTest : public ::testing::Test
{
protected:
    test::OutputStore s;
    CardListModel list;
    QTemporaryDir jobs;
    QStringList allLines; // the card text of the list, in order

    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so without the pdftotext
        // path in the environment nothing is printed.
        ASSERT_FALSE(test::pdfToTextProgram().isEmpty());
        messages::clearHistory();
        messages::setAutoAnswer(true);
        setPrinterOutputFolder(jobs.path());
        QList<CardEntry> entries;
        // Enough cards for several pages.
        const QString stems = QStringLiteral("甲乙丙丁戊己庚辛壬癸子丑");
        // The cards differ in each field but the sex, which alternates: i = 3 gives ZIP 100013,
        // house number 4 and the fourth stem. There are twelve stems, so a higher count needs more
        // of them.
        for (int i = 0; i < 12; ++i) {
            const int n = test::storeCard(s.store, s.friends, [&](CardRecord& c) {
                c.setText(Field::Name, QStringLiteral("张") + stems.at(i));
                c.setSex(i % 2);
                c.setText(Field::Address, QStringLiteral("北京市海淀区%1号").arg(i + 1));
                c.setText(Field::ZIP, QStringLiteral("1000%1").arg(i + 10));
                c.setText(Field::Tele, QStringLiteral("010-6200%1").arg(i + 1000), 1);
                c.setText(Field::ComTele, QStringLiteral("0755-830%1").arg(i + 1000), 0);
                c.setText(Field::EMail, QStringLiteral("user0%1@example.cn").arg(i), 0);
            });
            entries << s.entry(s.friends, n);
        }
        list.setEntries(entries);
        QByteArray text;
        writeEntryCards(text, s.store, entries);
        allLines
            = test::visibleLines(QString(QStringDecoder("GBK").decode(text)).split(QStringLiteral("\r\n")));
    }
    void TearDown() override
    {
        // Output folder and auto answering are global. Both are put back while the temporary
        // folder still exists, as TearDown runs before the members are destroyed.
        setPrinterOutputFolder({});
        messages::setAutoAnswer(false);
    }
    // Joins the text of the jobs in the order printedJobs() gives, so a job missing, doubled or
    // out of order shows up as a difference from the expected lines.
    QStringList jobText() const
    {
        QStringList out;
        for (const QString& job : printedJobs())
            out += test::pdfLines(job);
        return out;
    }
};

// The print file has twelve more line ends than allLines has entries: one blank closing line for
// each of the twelve cards, which visibleLines() left out.
TEST_F(PrintingTest, TheDirectCommandPrintsTheListAsOneJob)
{
    ASSERT_TRUE(printCardSet(nullptr, s.store, list, CardSet::List));
    ASSERT_EQ(printedJobs().size(), 1);
    EXPECT_EQ(jobText(), allLines);
    // The print file holds the set.
    EXPECT_EQ(readTextFile(printFilePath(s.store)).count("\r\n"), qsizetype(allLines.size() + 12));
}

TEST_F(PrintingTest, LabelsOfTheSelectedCardsInListOrder)
{
    // Row 3 is selected before row 1, yet the label for row 1 must come first: the order follows
    // the list, not the selection.
    list.selection()->select(list.index(3), QItemSelectionModel::Select);
    list.selection()->select(list.index(1), QItemSelectionModel::Select);
    ASSERT_TRUE(printLabels(nullptr, s.store, list));
    const QStringList text = jobText();
    const QStringList expected = { u"100011"_qs, u"北京市海淀区2号"_qs, u"张乙 收"_qs, u"…………………………"_qs,
        u"100013"_qs, u"北京市海淀区4号"_qs, u"张丁 收"_qs, u"…………………………"_qs };
    EXPECT_EQ(text, expected);
}

TEST_F(PrintingTest, NothingSelectedStillPrintsTheEmptyPrintFile)
{
    ASSERT_TRUE(printCardSet(nullptr, s.store, list, CardSet::Selected));
    EXPECT_EQ(printedJobs().size(), 1);
    EXPECT_TRUE(readTextFile(printFilePath(s.store)).isEmpty());
}

TEST_F(PrintingTest, APrintFileThatCannotBeWrittenStopsTheCommandWithAMessage)
{
    // A folder where the print file should be.
    QDir().mkpath(s.install.appPath() + QStringLiteral("pcards.dat"));
    // A folder cannot be opened as a file for writing, so the command returns false with no job
    // printed and leaves a warning.
    EXPECT_FALSE(printCardSet(nullptr, s.store, list, CardSet::List));
    EXPECT_TRUE(printedJobs().isEmpty());
    ASSERT_FALSE(messages::history().isEmpty());
    EXPECT_EQ(messages::history().last().icon, messages::Icon::Warning);
    EXPECT_FALSE(messages::history().last().text.isEmpty());
}

TEST_F(PrintingTest, ThePreviewPrintsEveryPageAsAJobAndKeepsItsPage)
{
    PreviewWindow window(s.store, list);
    // Moves off the first page, since printing has to begin at line one all the same and then
    // restore both the page number and the next line.
    window.nextPage();
    const int pageOnScreen = window.pages().pageNo();
    const int lineOnScreen = window.pages().nextLine();
    ASSERT_TRUE(window.printPages());
    EXPECT_GT(printedJobs().size(), 1);
    // From the first line to the end, every page a job of its own.
    EXPECT_EQ(jobText(), allLines);
    EXPECT_EQ(window.pages().pageNo(), pageOnScreen);
    EXPECT_EQ(window.pages().nextLine(), lineOnScreen);
}

TEST_F(PrintingTest, ThePreviewWritesThePagesIntoOnePdf)
{
    PreviewWindow window(s.store, list);
    const QString pdf = jobs.path() + QStringLiteral("/卡片.pdf");
    window.writePdf(pdf);
    EXPECT_TRUE(printedJobs().isEmpty());
    EXPECT_EQ(test::pdfLines(pdf), allLines);
    // pdfinfo counts the pages, and the first digit must be 2 to 9, which rules out a single page.
    // Its output is read after the process has finished, so that it is complete.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { pdf });
    info.waitForFinished();
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+[2-9]"))));
}

TEST_F(PrintingTest, LatinLinesInTheCjkFontKeepTheirDigitsInThePdfText)
{
    // The program's own font where the desktop's has no Chinese.
    const QFont before = QGuiApplication::font();
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    PreviewWindow window(s.store, list);
    const QString pdf = jobs.path() + QStringLiteral("/latin.pdf");
    window.writePdf(pdf);
    // The font belongs to the whole application, so it is put back for the tests that follow.
    QGuiApplication::setFont(before);
    EXPECT_EQ(test::pdfLines(pdf), allLines);
}

TEST_F(PrintingTest, APdfThatCannotBeWrittenIsReportedAndNotLeftBehind)
{
    PreviewWindow window(s.store, list);
    FileDialogs::setNextFileName(jobs.path() + QStringLiteral("/无此目录/x"));
    EXPECT_FALSE(window.exportPdf());
    EXPECT_EQ(messages::history().last().text, QStringLiteral("系统找不到指定的路径。"));
    // Cleared so that the history below counts the second export's dialog alone. The name given
    // next has no suffix, and the PDF is found with .pdf added.
    FileDialogs::clearHistory();
    FileDialogs::setNextFileName(jobs.path() + QStringLiteral("/名片"));
    EXPECT_TRUE(window.exportPdf());
    // The dialog's type box names the pattern once.
    ASSERT_EQ(FileDialogs::history().size(), 1);
    EXPECT_EQ(FileDialogs::history().first().title, QStringLiteral("输出PDF"));
    EXPECT_EQ(FileDialogs::history().first().nameFilters, QStringList { QStringLiteral("PDF 文件 (*.pdf)") });
    EXPECT_EQ(test::pdfLines(jobs.path() + QStringLiteral("/名片.pdf")), allLines);
}

} // namespace
