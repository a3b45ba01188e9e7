// Printing through a print service of the tests: every job the default
// printer gets lands in a PDF file of its own, whose text pdftotext reads back.
#include "contact/ui/modalrunner.h"
#include "editor/ui/filedialogs.h"
#include "output/cardtext.h"
#include "output/textfile.h"
#include "output/ui/outputcommands.h"
#include "output/ui/previewcanvas.h"
#include "output/ui/previewwindow.h"
#include "output/ui/printers.h"
#include "output/ui/printfont.h"
#include "platform/ui/messages.h"
#include "store/cardfolder.h"
#include "store/ui/cardlistmodel.h"
#include "tests/output/fakeprintservice.h"
#include "tests/output/outputfixture.h"
#include "tests/output/pdftext.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// The text of a PDF without the page numbers at the feet of its pages.
QStringList bodyLines(const QString& pdf)
{
    // The pattern is anchored at both ends, so only a line that is nothing but a page number goes.
    // A card line that merely contains such text stays in the result. The spaces around the number
    // are optional.
    static const QRegularExpression foot(QStringLiteral("^第 ?\\d+ ?页$"));
    QStringList out = test::pdfLines(pdf);
    out.removeIf([](const QString& l) { return foot.match(l).hasMatch(); });
    return out;
}

// Tests alter printer after the service is installed and expect the change to take effect, so the
// service works on this very object. Declared before service, printer also outlives it. The tests
// compare what comes out of a PDF with allLines, which is built once from the twelve cards of
// SetUp. A test that gives the list other cards has to build its own expectation.
class PrintingTest : public ::testing::Test
{
protected:
    test::OutputStore s;
    CardListModel list;
    QTemporaryDir jobs;
    test::FakePrintService::State printer;
    std::unique_ptr<test::FakePrintService::Installed> service;
    QStringList allLines; // the card text of the list, in order

    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so a machine without the text reader fails
        // here and not with a confusing difference in the lines.
        ASSERT_FALSE(test::pdfToTextProgram().isEmpty());
        messages::clearHistory();
        // Messages are answered without a user and kept in a history that the tests read. The
        // setting is not part of the fixture object, so TearDown has to switch it off again.
        messages::setAutoAnswer(true);
        printer.folder = jobs.path();
        service = std::make_unique<test::FakePrintService::Installed>(printer);
        QList<CardEntry> entries;
        // Enough cards for several pages.
        const QString stems = QStringLiteral("甲乙丙丁戊己庚辛壬癸子丑");
        // The card number i picks the name from stems, which holds exactly twelve characters. More
        // cards need more characters there.
        for (int i = 0; i < 12; ++i) {
            const int n = test::storeCard(s.store, s.friends, [&](CardRecord& c) {
                c.setText(Field::Name, QStringLiteral("张") + stems.at(i));
                c.setSex(i % 2);
                c.setText(Field::HomeAddress, QStringLiteral("北京市海淀区%1号").arg(i + 1));
                // The numbers differ from card to card, so that a lost, repeated or misplaced card
                // shows in the text. Card 1 gets 100011 and house number 2, card 3 gets 100013 and
                // house number 4. The label test counts on these values.
                c.setText(Field::PostalCode, QStringLiteral("1000%1").arg(i + 10));
                c.setText(Field::Phone, QStringLiteral("010-6200%1").arg(i + 1000), 1);
                c.setText(Field::CompanyPhone, QStringLiteral("0755-830%1").arg(i + 1000), 0);
                c.setText(Field::Email, QStringLiteral("user0%1@example.cn").arg(i), 0);
            });
            // Entries are collected in the order of storing, which makes list row i the card made
            // from i.
            entries << s.entry(s.friends, n);
        }
        list.setEntries(entries);
        // The expected lines come from the card text writer and not from a PDF. The bytes are GBK
        // with CR LF line ends, so they are decoded before they are split.
        QByteArray text;
        writeEntryCards(text, s.store, entries);
        allLines
            = test::visibleLines(QString(QStringDecoder("GBK").decode(text)).split(QStringLiteral("\r\n")));
    }
    void TearDown() override
    {
        // The fake service goes first, while the state it works on still exists. After a failed
        // SetUp the pointer may be empty, and reset then does nothing.
        service.reset();
        messages::setAutoAnswer(false);
    }
    const QStringList& printedJobs() const { return printer.jobs; }
    // The bodies of all jobs are joined in the order of printing, so one comparison covers a set
    // however many jobs it took. Tests that care about the number of jobs check it separately.
    QStringList jobText() const
    {
        QStringList out;
        for (const QString& job : printedJobs())
            out += bodyLines(job);
        return out;
    }
};

TEST_F(PrintingTest, TheDirectCommandPrintsTheListAsOneJob)
{
    // Comparing whole lists of lines proves that nothing is lost, doubled or out of order. The
    // print file is expected to hold twelve more line ends than allLines has lines, one for each
    // card, because allLines keeps only the visible lines.
    ASSERT_TRUE(printCardSet(nullptr, s.store, list, CardSet::List));
    ASSERT_EQ(printedJobs().size(), 1);
    EXPECT_EQ(jobText(), allLines);
    // The print file holds the set.
    EXPECT_EQ(readTextFile(printFilePath(s.store)).count("\r\n"), qsizetype(allLines.size() + 12));
}

TEST_F(PrintingTest, LabelsOfTheSelectedCardsInListOrder)
{
    // Row 3 is selected before row 1 on purpose. The labels must still come out as row 1, then row
    // 3, so the order of clicking has no influence.
    list.selection()->select(list.index(3), QItemSelectionModel::Select);
    list.selection()->select(list.index(1), QItemSelectionModel::Select);
    ASSERT_TRUE(printLabels(nullptr, s.store, list));
    const QStringList text = jobText();
    // A label takes four lines: postal code, address, name with 收, and a dotted line. Rows count
    // from 0, so row 1 is the second card, 张乙 with 100011, and row 3 is 张丁 with 100013.
    const QStringList expected = { u"100011"_qs, u"北京市海淀区2号"_qs, u"张乙 收"_qs, u"…………………………"_qs,
        u"100013"_qs, u"北京市海淀区4号"_qs, u"张丁 收"_qs, u"…………………………"_qs };
    EXPECT_EQ(text, expected);
}

TEST_F(PrintingTest, NothingSelectedPrintsNoBlankSheetAndSaysSo)
{
    // Neither command may reach the print service with an empty set. Each returns false and leaves
    // one message, which makes the two in the history.
    EXPECT_FALSE(printCardSet(nullptr, s.store, list, CardSet::Selected));
    EXPECT_FALSE(printLabels(nullptr, s.store, list));
    EXPECT_TRUE(printer.requests.isEmpty());
    ASSERT_EQ(messages::history().size(), 2);
    for (const messages::Shown& m : messages::history())
        EXPECT_EQ(m.text, QStringLiteral("列表中没有选中的名片。"));
}

TEST_F(PrintingTest, AStaleListPrintsNothingAndIsReadAgain)
{
    // Another program deleted the second card and stored a stranger under its number.
    const CardRef second = list.entry(1).ref;
    // Freeing the record and adding a card puts the stranger under the same number, as the
    // assertion below confirms. The list entry still refers to that number but was made for the
    // old card, and this mismatch is what the commands have to notice.
    CardFolder(second.folder).free(second.record);
    CardRecord stranger;
    stranger.setText(Field::Name, u"陌生人"_qs);
    ASSERT_EQ(CardFolder(second.folder).add(stranger), second.record);
    // The changed card must belong to the set of each command. It is in the whole list anyway,
    // while the selected set and the labels take it in only through this selection.
    list.selection()->select(list.index(1), QItemSelectionModel::Select);
    int reread = 0;
    // The callback is how a command asks its caller to read the list again. Each of the three
    // commands calls it once, hence the count of 3.
    const auto changed = [&] { ++reread; };
    EXPECT_FALSE(printCardSet(nullptr, s.store, list, CardSet::List, changed));
    EXPECT_FALSE(printCardSet(nullptr, s.store, list, CardSet::Selected, changed));
    EXPECT_FALSE(printLabels(nullptr, s.store, list, changed));
    EXPECT_EQ(reread, 3);
    EXPECT_TRUE(printer.requests.isEmpty());
    EXPECT_EQ(messages::history().last().text, CardChanged().description());
    // The preview says so too and shows the list as it is read again.
    PreviewWindow window(s.store, list, nullptr, [&] {
        ++reread;
        // Removing the row stands for reading the list again: the entry that no longer fits its
        // card is gone, and the preview can lay out the rest.
        list.removeRow(1);
    });
    // The count is already 4 when the constructor returns, so the preview notices the change and
    // calls back while it is being built, without waiting for an event.
    EXPECT_EQ(reread, 4);
    EXPECT_FALSE(window.pages().lines().contains(u"姓名:陌生人"_qs));
    EXPECT_TRUE(window.pages().lines().contains(u"姓名:张甲"_qs));
}

TEST_F(PrintingTest, APrintFileThatCannotBeWrittenStopsTheCommandWithAMessage)
{
    // A folder where the print file should be.
    QDir().mkpath(s.install.appPath() + QStringLiteral("pcards.dat"));
    // The print file is written as part of the command, so its failure must end the command before
    // a job goes out.
    EXPECT_FALSE(printCardSet(nullptr, s.store, list, CardSet::List));
    EXPECT_TRUE(printedJobs().isEmpty());
    ASSERT_FALSE(messages::history().isEmpty());
    EXPECT_EQ(messages::history().last().icon, messages::Icon::Warning);
    // The file is named with the failure.
    EXPECT_EQ(messages::history().last().text,
        QStringLiteral("文件“%1”：这是一个文件夹，不是文件。").arg(printFilePath(s.store)));
}

// Asks pdfinfo for the page count. If the program does not start or prints no such line, the
// result is -1, which can't pass for a real count.
int pdfPages(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { pdf });
    info.waitForFinished();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

TEST_F(PrintingTest, ThePreviewPrintsTheSetAsOneJobAndKeepsItsPage)
{
    PreviewWindow window(s.store, list);
    // The preview leaves its first page, so the test can tell two things apart: printing has to
    // begin at the first line all the same, and afterwards the window has to stand on the page it
    // showed before.
    window.nextPage();
    const int pageOnScreen = window.pages().pageNo();
    const int lineOnScreen = window.pages().nextLine();
    ASSERT_TRUE(window.printPages());
    // From the first line to the end, one document of several pages.
    ASSERT_EQ(printedJobs().size(), 1);
    EXPECT_GT(pdfPages(printedJobs().first()), 1);
    // The page count handed to the service is compared with the finished document, since messages
    // about a job quote that number.
    EXPECT_EQ(printer.requests.first().pages, pdfPages(printedJobs().first()));
    EXPECT_EQ(jobText(), allLines);
    EXPECT_EQ(window.pages().pageNo(), pageOnScreen);
    EXPECT_EQ(window.pages().nextLine(), lineOnScreen);
}

TEST_F(PrintingTest, ThePreviewWritesThePagesIntoOnePdf)
{
    PreviewWindow window(s.store, list);
    const QString pdf = jobs.path() + QStringLiteral("/卡片.pdf");
    window.writePdf(pdf);
    // Writing a PDF goes past the print service, so no job may appear.
    EXPECT_TRUE(printedJobs().isEmpty());
    EXPECT_EQ(bodyLines(pdf), allLines);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { pdf });
    info.waitForFinished();
    // The first digit must be 2 to 9, so a document of one page fails.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+[2-9]"))));
}

TEST_F(PrintingTest, LatinLinesInTheCjkFontKeepTheirDigitsInThePdfText)
{
    // The program's own font where the desktop's has no Chinese.
    const QFont before = QGuiApplication::font();
    // The font is set before the window is built, so that the window and its PDF can take it up.
    QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    PreviewWindow window(s.store, list);
    const QString pdf = jobs.path() + QStringLiteral("/latin.pdf");
    window.writePdf(pdf);
    // The application font belongs to the whole process and would otherwise carry over into later
    // tests.
    QGuiApplication::setFont(before);
    EXPECT_EQ(bodyLines(pdf), allLines);
}

TEST_F(PrintingTest, APdfThatCannotBeWrittenIsReportedAndNotLeftBehind)
{
    PreviewWindow window(s.store, list);
    // The name is given without an ending and lies in a folder that doesn't exist. The message
    // names x.pdf, which shows that the export adds the ending before it tries to write.
    FileDialogs::setNextFileName(jobs.path() + QStringLiteral("/无此目录/x"));
    EXPECT_FALSE(window.exportPdf());
    EXPECT_EQ(messages::history().last().text,
        QStringLiteral("文件“%1/无此目录/x.pdf”：系统找不到指定的路径。").arg(jobs.path()));
    // Clearing the history drops the first dialog, so the size of 1 below counts the second export
    // alone.
    FileDialogs::clearHistory();
    FileDialogs::setNextFileName(jobs.path() + QStringLiteral("/名片"));
    EXPECT_TRUE(window.exportPdf());
    // The dialog's type box names the pattern once.
    ASSERT_EQ(FileDialogs::history().size(), 1);
    EXPECT_EQ(FileDialogs::history().first().title, QStringLiteral("输出PDF"));
    EXPECT_EQ(FileDialogs::history().first().nameFilters, QStringList { QStringLiteral("PDF 文件 (*.pdf)") });
    EXPECT_EQ(bodyLines(jobs.path() + QStringLiteral("/名片.pdf")), allLines);
}

TEST_F(PrintingTest, AJobThePrintServiceRefusesIsReportedWithPrinterReasonAndPages)
{
    // From here on the service turns down every job with this text. The message must hand on the
    // part in brackets, so that the user learns the printer's own reason.
    printer.refusal = QStringLiteral("打印机不接受新的作业（server-error-not-accepting-jobs）");
    PreviewWindow window(s.store, list);
    struct
    {
        const char* what;
        std::function<bool()> print;
    } commands[] = {
        { "打印-列表中的名片", [&] { return printCardSet(nullptr, s.store, list, CardSet::List); } },
        { "打印信封标签",
            [&] {
                // Labels need a selected card. Without one the command would stop with its message
                // about the selection and never reach the service.
                list.selection()->select(list.index(0), QItemSelectionModel::Select);
                return printLabels(nullptr, s.store, list);
            } },
        { "the preview's 打印", [&] { return window.printPages(); } },
    };
    for (const auto& c : commands) {
        // An empty history before each command lets the check for exactly one message apply to
        // that command alone.
        messages::clearHistory();
        EXPECT_FALSE(c.print()) << c.what;
        ASSERT_EQ(messages::history().size(), 1) << c.what;
        const messages::Shown& m = messages::history().last();
        EXPECT_EQ(m.icon, messages::Icon::Warning);
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("打印机没有响应，或拒绝了打印作业。"))) << c.what;
        EXPECT_TRUE(m.text.contains(QStringLiteral("TestQueue"))) << c.what;
        EXPECT_TRUE(m.text.contains(QStringLiteral("server-error-not-accepting-jobs"))) << c.what;
        // The service records a request even when it refuses it, so the page count can be read
        // from there. The message has to quote the same total, with 0 pages sent.
        const int pages = printer.requests.last().pages;
        EXPECT_GT(pages, 0);
        EXPECT_TRUE(m.text.contains(QStringLiteral("已送出 0 页，共 %1 页").arg(pages))) << c.what;
    }
    // Each command asked once: one job for its whole set.
    EXPECT_EQ(printer.requests.size(), 3);
    EXPECT_TRUE(printedJobs().isEmpty());
}

TEST_F(PrintingTest, APausedQueueKeepsTheJobAndSaysSo)
{
    printer.paused = true;
    // A paused printer is no failure: the command returns true and the job is kept. The message is
    // therefore an information and not a warning.
    EXPECT_TRUE(printCardSet(nullptr, s.store, list, CardSet::List));
    ASSERT_EQ(messages::history().size(), 1);
    EXPECT_EQ(messages::history().last().icon, messages::Icon::Information);
    EXPECT_TRUE(messages::history().last().text.contains(QStringLiteral("已暂停")));
    EXPECT_EQ(printedJobs().size(), 1);
}

// Characters whose glyph the CJK fonts share with a radical (⽣ ⽇ ⼥ ⻓ ⼤ ⺠ ⼾ ⻩).
const QString kSharedGlyphs = QStringLiteral("生日女长大民户黄");

TEST_F(PrintingTest, TheTextLayerHoldsTheCardsOwnCharactersOnPaperAndInThePdf)
{
    const int n = test::storeCard(s.store, s.friends, [&](CardRecord& c) {
        c.setText(Field::Name, QStringLiteral("黄大民"));
        c.setText(Field::Birthday, QStringLiteral("1990-01-02"));
        c.setText(Field::HomeAddress, QStringLiteral("长安街%1号 户口").arg(kSharedGlyphs));
    });
    list.setEntries({ s.entry(s.friends, n) });
    // The card sets neither sex nor relation here, yet both lines are expected. The field labels
    // matter as much as the values, since 生日 is itself made of characters with shared glyphs.
    const QStringList expected = { u"姓名:黄大民"_qs, u"姓别:女"_qs, u"关系:朋友"_qs, u"生日:1990-01-02"_qs,
        QStringLiteral("家庭地址:长安街%1号 户口").arg(kSharedGlyphs) };
    PreviewWindow window(s.store, list);
    ASSERT_TRUE(window.printPages());
    ASSERT_TRUE(printCardSet(nullptr, s.store, list, CardSet::List));
    const QString pdf = jobs.path() + QStringLiteral("/shared.pdf");
    window.writePdf(pdf);
    // The preview gives the first job and the direct command the second. With the PDF file, all
    // three ways of output go through the same checks.
    ASSERT_EQ(printedJobs().size(), 2);
    for (const QString& file : { printedJobs()[0], printedJobs()[1], pdf }) {
        const QStringList text = bodyLines(file);
        EXPECT_EQ(text, expected) << file.toStdString();
        // A radical looks the same as the character but has another code, so text with ⽣⽇ in it
        // would not match 生日 and could not be found by a search.
        EXPECT_TRUE(text.join(u'\n').contains(QStringLiteral("生日"))) << file.toStdString();
    }
}

TEST_F(PrintingTest, LongLinesWrapAlikeOnTheSheetOnPaperAndInThePdf)
{
    // 490 characters, 980 bytes in the code page: several lines of a page.
    QString note;
    // Pieces with a one-digit number have 14 characters, those with two digits 15. Ten pieces make
    // 140 and 24 more make 500, which the truncation cuts to exactly 490. The running numbers make
    // a lost or repeated stretch visible.
    for (int i = 0; note.size() < 490; ++i)
        note += QStringLiteral("备注第%1段：长长的说明文字，").arg(i);
    note.truncate(490);
    const int n = test::storeCard(s.store, s.friends, [&](CardRecord& c) {
        c.setText(Field::Name, QStringLiteral("李长"));
        c.setText(Field::Note, note);
    });
    list.setEntries({ s.entry(s.friends, n) });
    PreviewWindow window(s.store, list);
    ASSERT_TRUE(window.printPages());
    const QString pdf = jobs.path() + QStringLiteral("/long.pdf");
    window.writePdf(pdf);
    for (const QString& file : { printedJobs()[0], pdf }) {
        const QStringList text = bodyLines(file);
        // The first four lines belong to other fields, so the note begins at index 4. With fewer
        // than five lines there would be nothing to compare.
        ASSERT_GE(text.size(), 5) << file.toStdString();
        // The note's line goes on in further lines, nothing cut off.
        EXPECT_EQ(text.mid(4).join(QString()), QStringLiteral("其它:") + note) << file.toStdString();
        // More than six lines means at least seven, and less the four in front that leaves three
        // or more for the note.
        EXPECT_GT(text.size(), 6) << file.toStdString();
    }
    // The PDF breaks the line where paper does.
    EXPECT_EQ(bodyLines(printedJobs()[0]), bodyLines(pdf));
}

TEST_F(PrintingTest, ThePreviewsPrintAsksOnceForPagesAndCopies)
{
    PreviewWindow window(s.store, list);
    QStringList asked;
    // The dialog chooses the second page, two copies; then it is cancelled.
    setModalRunner([&](QDialog& d) {
        auto* dlg = qobject_cast<QPrintDialog*>(&d);
        // A failed assertion leaves only this function and not the test, so the dialog would then
        // stay without its answer.
        ASSERT_NE(dlg, nullptr);
        asked << dlg->printer()->printerName();
        if (asked.size() == 1) {
            // The choices are made on the dialog's own printer before it is accepted, as a user's
            // would be. The range 2 to 2 is a single page.
            dlg->printer()->setPrintRange(QPrinter::PageRange);
            dlg->printer()->setFromTo(2, 2);
            dlg->printer()->setCopyCount(2);
            dlg->done(QDialog::Accepted);
        } else {
            dlg->done(QDialog::Rejected);
        }
    });
    window.show();
    window.activateWindow();
    // The shortcut reaches the window only while it is active, so the test waits for that before
    // it sends the key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(printer.requests.size(), 1);
    EXPECT_EQ(printer.requests[0].copies, 2);
    // The request counts the pages of the document once. The two copies are stated separately and
    // don't double the number.
    EXPECT_EQ(printer.requests[0].pages, 1);
    EXPECT_EQ(asked.size(), 1);
    const QStringList text = jobText();
    ASSERT_FALSE(text.isEmpty());
    // The second page can't hold the first line of the set, but its first line must come from the
    // set.
    EXPECT_FALSE(text.contains(allLines.first()));
    EXPECT_TRUE(allLines.contains(text.first()));
    // Asked again and cancelled: nothing printed.
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(printer.requests.size(), 1);
    // The runner refers to the local list of printer names and must not outlive it.
    setModalRunner({});
}

TEST_F(PrintingTest, ALongRunShowsProgressAndCanBeStopped)
{
    QList<CardEntry> many;
    for (int i = 0; i < 80; ++i)
        many << s.entry(s.friends, test::storeCard(s.store, s.friends, [&](CardRecord& c) {
            c.setText(Field::Name, QStringLiteral("钱%1").arg(i));
            c.setText(Field::HomeAddress, QStringLiteral("上海市%1号").arg(i));
        }));
    list.setEntries(many);
    PreviewWindow window(s.store, list);
    int seen = 0;
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) {
                // A cancelled dialog is hidden, so the next tick doesn't count it again. Three
                // stopped runs therefore give 3.
                ++seen;
                p->cancel();
            }
    });
    // An interval of 0 fires whenever events are handled. It can act in the middle of a run only
    // because the run itself lets events through.
    stopper.start(0);
    EXPECT_FALSE(window.printPages());
    const QString pdf = jobs.path() + QStringLiteral("/stopped.pdf");
    EXPECT_FALSE(window.writePdf(pdf));
    // The direct print of the same list too.
    EXPECT_FALSE(printCardSet(nullptr, s.store, list, CardSet::List));
    // The timer must rest before the last run, which would otherwise be cancelled as well.
    stopper.stop();
    EXPECT_EQ(seen, 3);
    // The stop comes before anything is submitted, so the service never sees part of a set.
    EXPECT_TRUE(printer.requests.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
    // Not stopped, the same run prints.
    EXPECT_TRUE(window.printPages());
    EXPECT_EQ(printer.requests.size(), 1);
}

TEST_F(PrintingTest, TheSheetPaperAndPdfShareOneFontAndOnePageSetUp)
{
    // A Letter printer with half-inch margins.
    printer.layout = QPageLayout(
        QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    PreviewWindow window(s.store, list);
    // Sizes are in twips, 1440 to the inch: 8.5 by 11 inches give 12240 by 15840.
    EXPECT_EQ(window.canvas()->sheetLayout().sheetSize(), QSize(12240, 15840));
    // Half an inch is 36 points or 720 twips. Taken off on both sides, it leaves 12240 - 1440 =
    // 10800 for the text.
    EXPECT_EQ(window.canvas()->scaleWidth(), 12240 - 2 * 720);
    EXPECT_EQ(
        static_cast<CanvasSurface*>(window.canvas())->fontDescription().family, cardPrintFont().family());
    const QString pdf = jobs.path() + QStringLiteral("/letter.pdf");
    ASSERT_TRUE(window.writePdf(pdf));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { pdf });
    info.waitForFinished();
    // The same sheet in points, at 20 twips each: 12240 / 20 = 612 and 15840 / 20 = 792.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("612 x 792 pts")));
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), { pdf });
    fonts.waitForFinished();
    EXPECT_TRUE(QString::fromUtf8(fonts.readAllStandardOutput()).contains(QStringLiteral("NotoSansCJKsc")));
    // The PDF breaks its pages where paper does.
    ASSERT_TRUE(window.printPages());
    EXPECT_EQ(pdfPages(pdf), pdfPages(printedJobs().first()));
    EXPECT_EQ(bodyLines(pdf), bodyLines(printedJobs().first()));
}

TEST_F(PrintingTest, PrintedPagesCarryTheirNumberAtTheFoot)
{
    PreviewWindow window(s.store, list);
    const QString pdf = jobs.path() + QStringLiteral("/numbers.pdf");
    ASSERT_TRUE(window.writePdf(pdf));
    // pdftotext reads the spaced "第 1 页" without its spaces.
    const QStringList text = test::pdfLines(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("第1页")));
    EXPECT_TRUE(text.contains(QStringLiteral("第2页")));
    // Page numbers are on at first, and this turns them off. The file is written again under the
    // same name and must then equal allLines without any filtering.
    window.command("MnuPageNumbers")->trigger();
    ASSERT_TRUE(window.writePdf(pdf));
    EXPECT_EQ(test::pdfLines(pdf), allLines);
}

TEST_F(PrintingTest, WithoutAPrinterThePreviewAndItsPdfWorkAndPrintingSaysSo)
{
    printer.printer.clear();
    PreviewWindow window(s.store, list);
    // With no printer to ask, the sheet falls back to A4 in twips.
    EXPECT_EQ(window.canvas()->sheetLayout().sheetSize(), QSize(11907, 16832));
    // The attempt ends with the message and submits nothing, while the PDF below needs no printer
    // at all.
    EXPECT_FALSE(window.printWithDialog());
    EXPECT_EQ(messages::history().last().text, QStringLiteral("没有安装打印机。"));
    const QString pdf = jobs.path() + QStringLiteral("/none.pdf");
    ASSERT_TRUE(window.writePdf(pdf));
    EXPECT_EQ(bodyLines(pdf), allLines);
    EXPECT_TRUE(printer.requests.isEmpty());
}

} // namespace

TEST(CupsPrintServiceTest, WithoutItsLibraryThereIsNoPrinterAndEveryJobIsRefusedWithTheReason)
{
    // The library is given by name, so a name that can't be loaded brings about the case on any
    // machine, with or without CUPS installed.
    const std::unique_ptr<PrintService> service = cupsPrintService("libcups-not-installed.so.0");
    EXPECT_TRUE(service->printers().isEmpty());
    EXPECT_TRUE(service->defaultPrinter().isEmpty());
    PrintRequest request;
    // The request is filled in completely, so that the refusal can be put down to the library and
    // not to a missing field.
    request.printer = QStringLiteral("办公室");
    request.title = QStringLiteral("名片");
    request.pdf = QByteArrayLiteral("%PDF-1.4\n");
    request.pages = 1;
    const PrintResult result = service->submit(request);
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.jobId, 0);
    // The reason has to name the library, and the report made from it must have something to show
    // the user.
    EXPECT_TRUE(result.reason.contains(QStringLiteral("libcups"))) << result.reason.toStdString();
    EXPECT_FALSE(printReport(request, result).isEmpty());
}
