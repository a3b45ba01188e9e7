/*
 * Tests the open and save dialogs with answers set beforehand through setNextFileName, where an
 * empty name plays a cancel. Each call leaves an entry in a shared history, from which the tests
 * read the title, action and start folder it was given.
 */
#include "editor/ui/filedialogs.h"

#include <gtest/gtest.h>

using namespace velmora;

class FileDialogsTest : public ::testing::Test
{
protected:
    // The history and the last folder are kept outside the fixture and would carry over from one
    // test to the next.
    FileDialogsTest()
    {
        FileDialogs::clearHistory();
        resetLastDialogFolder();
    }
};

// The text comes in pairs, caption then patterns, split by |; semicolons between patterns become
// spaces inside the brackets.
TEST_F(FileDialogsTest, FilterPairsBecomeNameFilters)
{
    EXPECT_EQ(FileDialogs::nameFilters(QStringLiteral("*.bmp,*.gif,*.jpg|*.bmp;*.gif;*.jpg")),
        QStringList { QStringLiteral("*.bmp,*.gif,*.jpg (*.bmp *.gif *.jpg)") });
    EXPECT_EQ(FileDialogs::nameFilters(QStringLiteral("文本|*.txt|全部|*.*")),
        (QStringList { QStringLiteral("文本 (*.txt)"), QStringLiteral("全部 (*.*)") }));
    EXPECT_TRUE(FileDialogs::nameFilters(QString()).isEmpty());
}

TEST_F(FileDialogsTest, OpenRemembersTheFolderUntilACancel)
{
    FileDialogs::setNextFileName(QStringLiteral("/pics/2001/wang.jpg"));
    EXPECT_EQ(openFileDialog(QStringLiteral("查找照片..."), QStringLiteral("a|*.jpg"), QString()),
        QStringLiteral("/pics/2001/wang.jpg"));
    EXPECT_EQ(lastDialogFolder(), QStringLiteral("/pics/2001/"));

    FileDialogs::setNextFileName(QString());
    EXPECT_EQ(openFileDialog(QStringLiteral("查找照片..."), QString(), QString()), QString());
    EXPECT_EQ(lastDialogFolder(), QString());

    ASSERT_EQ(FileDialogs::history().size(), 2);
    EXPECT_EQ(FileDialogs::history()[0].startFolder, QString());
    EXPECT_EQ(FileDialogs::history()[0].title, QStringLiteral("查找照片..."));
    // The cancelled call still started in the folder of the first one; the folder is forgotten
    // only afterwards.
    EXPECT_EQ(FileDialogs::history()[1].startFolder, QStringLiteral("/pics/2001/"));
}

TEST_F(FileDialogsTest, SaveTrimsAndLeavesTheOpenFolder)
{
    FileDialogs::setNextFileName(QStringLiteral("/pics/a.jpg"));
    openFileDialog(QString(), QString(), QString());
    FileDialogs::setNextFileName(QStringLiteral("  /out/cards.txt "));
    EXPECT_EQ(saveFileDialog(), QStringLiteral("/out/cards.txt"));
    EXPECT_EQ(lastDialogFolder(), QStringLiteral("/pics/"));
    EXPECT_EQ(FileDialogs::history().last().action, FileDialogs::Save);
    EXPECT_EQ(FileDialogs::history().last().startFolder, QStringLiteral("/pics/"));

    FileDialogs dlg;
    // A file name ends at its first null character, so junk is dropped.
    FileDialogs::setNextFileName(QString(QStringLiteral("/x/y.txt")) + QChar(0) + QStringLiteral("junk"));
    EXPECT_TRUE(dlg.exec(FileDialogs::Open));
    EXPECT_EQ(dlg.fileName(), QStringLiteral("/x/y.txt"));
    EXPECT_EQ(dlg.nameWithoutFolder(), QStringLiteral("y.txt"));
}
