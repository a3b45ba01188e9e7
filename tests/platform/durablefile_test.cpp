/*
 * Checks that commitDurably either puts a QSaveFile's new content in place or leaves the old file
 * as it was, and that syncFolder returns the errno of what stopped it. The commit cases start from
 * a file holding "old" and look at the result, the error, the content and the folder afterwards.
 */
#include "platform/durablefile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cerrno>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(DurableFileTest, ACommitSaysWhetherTheFileIsInPlace)
{
    struct Case
    {
        const char* name;
        bool open;
        bool cancelled;
        bool committed;
        int error; // -1: any errno
        QByteArray after;
    };
    const Case cases[] = {
        { "written whole", true, false, true, 0, "new" },
        { "cancelled", true, true, false, -1, "old" },
        { "never opened", false, false, false, EBADF, "old" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/状态.json");
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QSaveFile f(path);
        if (c.open) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("new");
        }
        if (c.cancelled)
            f.cancelWriting();
        // A start value that no case expects: a successful commit has to write 0 over it, and an
        // unopened file EBADF.
        int error = 12345;
        EXPECT_EQ(commitDurably(f, &error), c.committed);
        if (c.error >= 0)
            EXPECT_EQ(error, c.error);
        else
            EXPECT_NE(error, 0);
        EXPECT_EQ(contentOf(path), c.after);
        // QSaveFile writes to a temporary file beside the target. None may stay behind, whether
        // committed or cancelled, hence the hidden files in the listing.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("状态.json") });
    }
}

TEST(DurableFileTest, AFolderSyncNamesWhatStoodInItsWay)
{
    QTemporaryDir dir;
    QFile file(dir.path() + QStringLiteral("/a file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    struct Case
    {
        QString path;
        int error;
    };
    for (const Case& c : { Case { dir.path(), 0 }, Case { dir.path() + QStringLiteral("/gone"), ENOENT },
             Case { file.fileName(), ENOTDIR } }) {
        SCOPED_TRACE(c.path.toStdString());
        // The errno is the return value itself, with 0 for success.
        EXPECT_EQ(syncFolder(c.path), c.error);
    }
}
