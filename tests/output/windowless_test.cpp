// velmora --export-pdf and --print: the preview's pages without a window.
#include "output/ui/previewwindow.h"
#include "output/ui/windowlessoutput.h"
#include "platform/ui/messages.h"
#include "store/ui/cardlistmodel.h"
#include "tests/output/fakeprintservice.h"
#include "tests/output/outputfixture.h"
#include "tests/output/pdftext.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace velmora;

namespace {

struct Outcome
{
    int code;
    QString out;
    QString err;
};

// Takes over `f` and closes it. The stream comes from tmpfile(), so its file disappears with the
// close and the text can be read back only once.
QString readBack(std::FILE* f)
{
    // The command wrote through this same stream. Its buffered output has to reach the file and
    // the position has to return to the start, or the loop below would find nothing.
    std::fflush(f);
    std::rewind(f);
    QByteArray bytes;
    char buf[4096];
    size_t n;
    // fread gives 0 at the end and on an error, so either ends the loop. Decoding waits until all
    // chunks are joined, because a UTF-8 character may straddle two of them.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, qsizetype(n));
    std::fclose(f);
    return QString::fromUtf8(bytes);
}

class WindowlessTest : public ::testing::Test
{
protected:
    test::OutputStore s;
    QTemporaryDir dir;
    // Works both ways: a test sets the refusal or clears the printer name here, and finds the jobs
    // and requests that arrived. Declared before `service`, which is built from it, so it is
    // destroyed later.
    test::FakePrintService::State printer;
    std::unique_ptr<test::FakePrintService::Installed> service;

    void SetUp() override
    {
        messages::clearHistory();
        printer.folder = dir.path();
        service = std::make_unique<test::FakePrintService::Installed>(printer);
        for (int i = 0; i < 12; ++i)
            test::storeCard(s.store, s.friends, [&](CardRecord& c) {
                // The last pass, i = 11, gives the name 赵11 and the phone 022-23001011.
                c.setText(Field::Name, QStringLiteral("赵%1").arg(i));
                c.setText(Field::HomeAddress, QStringLiteral("天津市和平区%1号").arg(i));
                c.setText(Field::Phone, QStringLiteral("022-2300%1").arg(1000 + i), 0);
            });
        // The only card outside the friends folder. Its name in a PDF tells a selection of all
        // cards from one of a single folder.
        test::storeCard(s.store, s.colleagues, [](CardRecord& c) { c.setText(Field::Name, u"同事甲"_qs); });
    }
    void TearDown() override
    {
        service.reset();
        messages::setAutoAnswer(false);
    }
    // Puts the program name in front, as in argv, and catches the two output streams separately so
    // that a test can tell normal output from complaints.
    Outcome run(const QStringList& args)
    {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const int code
            = runWindowlessCommand(QStringList { QStringLiteral("velmora") } + args, s.store, out, err);
        return { code, readBack(out), readBack(err) };
    }
};

TEST_F(WindowlessTest, ExportPdfWritesThePagesThePreviewWrites)
{
    const QString pdf = dir.path() + QStringLiteral("/朋友.pdf");
    const Outcome r
        = run({ QStringLiteral("--export-pdf"), pdf, QStringLiteral("--folder"), QStringLiteral("朋友") });
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
    // The preview's "输出PDF..." on the same cards.
    QList<CardEntry> entries;
    ASSERT_TRUE(listFolderCards(s.friends, &entries));
    // The preview gets its cards through a list model, the command through its arguments. Both
    // PDFs are compared by their extracted text, not byte for byte.
    CardListModel list;
    list.setEntries(entries);
    PreviewWindow preview(s.store, list);
    const QString fromPreview = dir.path() + QStringLiteral("/preview.pdf");
    ASSERT_TRUE(preview.writePdf(fromPreview));
    const QStringList text = test::pdfLines(pdf);
    EXPECT_EQ(text, test::pdfLines(fromPreview));
    // 赵11 is the last friend stored, so finding it shows that the pages run to the end of the
    // folder.
    EXPECT_TRUE(text.contains(QStringLiteral("姓名:赵11")));
    EXPECT_FALSE(text.contains(QStringLiteral("姓名:同事甲")));

    // All cards and one card.
    ASSERT_EQ(run({ QStringLiteral("--export-pdf"), pdf, QStringLiteral("--all") }).code, 0);
    EXPECT_TRUE(test::pdfLines(pdf).contains(QStringLiteral("姓名:同事甲")));
    // Record 1 is the only card of this folder. The same PDF path is used again, so pages left
    // from the export of all cards would show up here.
    ASSERT_EQ(run({ QStringLiteral("--export-pdf"), pdf, QStringLiteral("--record"), QStringLiteral("同事"),
                      QStringLiteral("1") })
                  .code,
        0);
    EXPECT_EQ(test::pdfLines(pdf).first(), QStringLiteral("姓名:同事甲"));
    // Three exports have run by now, and none may have turned to the print service.
    EXPECT_TRUE(printer.requests.isEmpty());
}

TEST_F(WindowlessTest, PrintSendsOneJobAndARefusalExitsOneNamingPrinterReasonAndPages)
{
    Outcome r = run({ QStringLiteral("--print"), QStringLiteral("--folder"), QStringLiteral("朋友") });
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Twelve cards go out as a single job, not one job per card or page.
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_TRUE(test::pdfLines(printer.jobs.first()).contains(QStringLiteral("姓名:赵0")));

    printer.refusal = QStringLiteral("打印机不接受新的作业（server-error-not-accepting-jobs）");
    r = run({ QStringLiteral("--print"), QStringLiteral("--all") });
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("TestQueue"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("server-error-not-accepting-jobs")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("已送出 0 页")));
    // Still the one job from the first run; the refused one adds nothing.
    EXPECT_EQ(printer.jobs.size(), 1);

    // No printer at all.
    printer.printer.clear();
    r = run({ QStringLiteral("--print"), QStringLiteral("--all") });
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("没有安装打印机。")));
}

TEST_F(WindowlessTest, WrongSetsAndFilesSaySoOnStandardError)
{
    struct
    {
        QStringList args;
        // 1 is for a command line that is well formed but cannot be carried out, including a
        // record number that is not a number; 2 is for one that does not fit the usage.
        int code;
        const char16_t* said;
    } cases[] = {
        { { u"--export-pdf"_qs, u"/x.pdf"_qs, u"--folder"_qs, u"无此夹"_qs }, 1, u"没有名片夹“无此夹”" },
        { { u"--print"_qs, u"--record"_qs, u"朋友"_qs, u"99"_qs }, 1, u"没有第 99 号名片" },
        { { u"--print"_qs, u"--record"_qs, u"朋友"_qs, u"x"_qs }, 1, u"不是记录号" },
        { { u"--export-pdf"_qs, dir.path() + u"/无此目录/a.pdf"_qs, u"--all"_qs }, 1,
            u"系统找不到指定的路径。" },
        { { u"--print"_qs }, 2, u"用法" },
        { { u"--export-pdf"_qs }, 2, u"用法" },
        { { u"--print"_qs, u"--all"_qs, u"多余"_qs }, 2, u"用法" },
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.said))) << r.err.toStdString();
    }
    EXPECT_TRUE(printer.requests.isEmpty());
}

TEST(WindowlessProgram, HelpNeedsNoDisplay)
{
    // The folder of the built program comes from the environment. Without the variable the path
    // becomes /velmora, and the wait below reports the failed start.
    const QString velmora = QString::fromLocal8Bit(qgetenv("VELMORA_BIN_DIR")) + QStringLiteral("/velmora");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a value such as "offscreen" would let a program that needs a
    // window system start without a display and hide the mistake.
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.start(velmora, { QStringLiteral("--help") });
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(
        out.contains(QStringLiteral("--export-pdf FILE (--all | --folder FOLDER | --record FOLDER RECORD)")));
    EXPECT_TRUE(out.contains(QStringLiteral("--print (--all")));
    // An unknown set fails before anything is written or printed.
    p.start(velmora, { QStringLiteral("--print"), QStringLiteral("--folder"), QStringLiteral("无此名片夹") });
    // The same QProcess is started again and keeps its environment, so this command also runs
    // without a display.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("无此名片夹")));
}

} // namespace
