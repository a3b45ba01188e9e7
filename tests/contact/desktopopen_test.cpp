/*
 * Checks how openOnDesktop sorts a text into an address, a local file or folder, a program, or
 * nothing. A DesktopRecorder takes the place of the opener, so each test reads the resulting
 * request instead of starting anything. The recorder has to exist before the call and stays
 * installed until it goes out of scope.
 */
#include "contact/desktopopen.h"

#include "tests/contact/desktoprecorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

struct UrlCase
{
    const char16_t* target;
    const char* url; // the address handed over; nullptr: nothing is opened
};

// Texts that become addresses; quotes, semicolons and "$(...)" stay inside the
// address and reach no shell. A text that makes no address opens nothing.
const UrlCase urlCases[] = {
    { u"mailto:zhang@velmora.cn", "mailto:zhang@velmora.cn" },
    { u"mailto:", "mailto:" },
    { u"http://www.velmora.cn/a b", "http://www.velmora.cn/a b" },
    { u"https://velmora.cn/?q=名片", "https://velmora.cn/?q=名片" },
    { u"tel:010-12345678", "tel:010-12345678" },
    { u"www.velmora.cn", "http://www.velmora.cn" },
    { u"www.velmora.cn:8080/x", "http://www.velmora.cn:8080/x" },
    { u"张三的主页", "http://张三的主页" },
    { u"\"a b\"; rm -rf ~", nullptr },
    { u"x' && touch /tmp/owned '", nullptr },
    { u"$(touch /tmp/owned)", nullptr },
    { u"www.velmora.cn/a \"b\" 'c'; rm -rf ~ $(id)", "http://www.velmora.cn/a \"b\" 'c'; rm -rf ~ $(id)" },
    { u"C:\\Windows\\notepad.exe", nullptr },
};

TEST(DesktopOpen, TextsBecomeAddressesAndNeverPrograms)
{
    for (const UrlCase& c : urlCases) {
        const QString target = QString::fromUtf16(c.target);
        SCOPED_TRACE(target.toStdString());
        // A new recorder for each row starts with no requests, so the count below is 0 or 1 for
        // this text alone.
        DesktopRecorder shell;
        EXPECT_EQ(openOnDesktop(target), c.url != nullptr);
        // Must stop the test on a mismatch, since requests[0] is read next.
        ASSERT_EQ(shell.requests.size(), c.url ? 1 : 0);
        if (!c.url)
            continue;
        EXPECT_EQ(shell.requests[0].kind, DesktopRequest::Kind::Url);
        EXPECT_TRUE(shell.requests[0].program.isEmpty());
        // The expected text goes through the same kind of tolerant parsing, because some rows
        // contain spaces and quotes that strict parsing would reject.
        EXPECT_EQ(shell.requests[0].url, QUrl(QString::fromUtf8(c.url), QUrl::TolerantMode));
    }
}

// Uses names with spaces and a semicolon, where splitting the path at either one would show up in
// the request.
TEST(DesktopOpen, LocalPathsOpenAsFilesAndProgramsStartWithoutArguments)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("带 空格 的文件夹"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString document = folder + QStringLiteral("/名片 导出.txt");
    const QString program = folder + QStringLiteral("/run me; now");
    for (const QString& f : { document, program }) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Both files get the same content, so only the execute permission set below tells the
        // program from the document.
        file.write("#!/bin/sh\n");
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    DesktopRecorder shell;
    openOnDesktop(document);
    openOnDesktop(folder);
    openOnDesktop(program);
    // The requests arrive in call order: document, folder, program.
    ASSERT_EQ(shell.requests.size(), 3);
    EXPECT_EQ(shell.requests[0].kind, DesktopRequest::Kind::Url);
    EXPECT_EQ(shell.requests[0].url, QUrl::fromLocalFile(document));
    EXPECT_EQ(shell.requests[1].url, QUrl::fromLocalFile(folder));
    // The whole path is the program: nothing is split off as arguments.
    EXPECT_EQ(shell.requests[2].kind, DesktopRequest::Kind::Program);
    EXPECT_EQ(shell.requests[2].program, program);
    EXPECT_TRUE(shell.requests[2].arguments.isEmpty());
}

TEST(DesktopOpen, EmptyTextOpensNothing)
{
    DesktopRecorder shell;
    EXPECT_FALSE(openOnDesktop(QString()));
    // Blanks alone count as empty.
    EXPECT_FALSE(openOnDesktop(QStringLiteral("   ")));
    EXPECT_TRUE(shell.requests.isEmpty());
}

TEST(DesktopOpen, OpenerAnswerIsTheResult)
{
    // This recorder answers false. The request still reaches it once, and its refusal becomes the
    // result.
    DesktopRecorder refusing(false);
    EXPECT_FALSE(openOnDesktop(QStringLiteral("www.velmora.cn")));
    EXPECT_EQ(refusing.requests.size(), 1);
}

} // namespace
