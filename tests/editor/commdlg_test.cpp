/*
 * Checks the filter conversion and the open and save helpers on top of CommDlg without a user at
 * the screen. setNextFileName supplies the answer for the next dialog, and history() tells how
 * that dialog was asked. The history and the last folder are shared beyond a single test, so the
 * fixture's constructor resets both.
 */
#include "editor/ui/commdlg.h"

#include <gtest/gtest.h>

using namespace velmora;

class CommDlgTest : public ::testing::Test
{
protected:
    CommDlgTest()
    {
        CommDlg::clearHistory();
        resetLastDialogFolder();
    }
};

TEST_F(CommDlgTest, FilterPairsBecomeNameFilters)
{
    // The bar separates label from patterns; semicolons become spaces inside the parentheses, the
    // form Qt file dialogs expect, while commas in the label stay.
    EXPECT_EQ(CommDlg::nameFilters(QStringLiteral("*.bmp,*.gif,*.jpg|*.bmp;*.gif;*.jpg")),
        QStringList { QStringLiteral("*.bmp,*.gif,*.jpg (*.bmp *.gif *.jpg)") });
    EXPECT_EQ(CommDlg::nameFilters(QStringLiteral("文本|*.txt|全部|*.*")),
        (QStringList { QStringLiteral("文本 (*.txt)"), QStringLiteral("全部 (*.*)") }));
    EXPECT_TRUE(CommDlg::nameFilters(QString()).isEmpty());
}

TEST_F(CommDlgTest, OpenRemembersTheFolderUntilACancel)
{
    CommDlg::setNextFileName(QStringLiteral("/pics/2001/wang.jpg"));
    EXPECT_EQ(openFileDialog(QStringLiteral("查找照片..."), QStringLiteral("a|*.jpg"), QString()),
        QStringLiteral("/pics/2001/wang.jpg"));
    EXPECT_EQ(lastDialogFolder(), QStringLiteral("/pics/2001/"));

    // An empty name plays the cancelled dialog. It still opens in the remembered folder, as
    // history()[1] shows, and forgets it afterwards.
    CommDlg::setNextFileName(QString());
    EXPECT_EQ(openFileDialog(QStringLiteral("查找照片..."), QString(), QString()), QString());
    EXPECT_EQ(lastDialogFolder(), QString());

    ASSERT_EQ(CommDlg::history().size(), 2);
    EXPECT_EQ(CommDlg::history()[0].initDir, QString());
    EXPECT_EQ(CommDlg::history()[0].title, QStringLiteral("查找照片..."));
    EXPECT_EQ(CommDlg::history()[1].initDir, QStringLiteral("/pics/2001/"));
}

TEST_F(CommDlgTest, SaveTrimsAndLeavesTheOpenFolder)
{
    CommDlg::setNextFileName(QStringLiteral("/pics/a.jpg"));
    openFileDialog(QString(), QString(), QString());
    CommDlg::setNextFileName(QStringLiteral("  /out/cards.txt "));
    EXPECT_EQ(saveFileDialog(), QStringLiteral("/out/cards.txt"));
    // Saving starts in the folder the open dialog left but does not replace it with /out/.
    EXPECT_EQ(lastDialogFolder(), QStringLiteral("/pics/"));
    EXPECT_EQ(CommDlg::history().last().action, CommDlg::Save);
    EXPECT_EQ(CommDlg::history().last().initDir, QStringLiteral("/pics/"));

    CommDlg dlg;
    // The name ends at the first null character, as a C string would.
    CommDlg::setNextFileName(QString(QStringLiteral("/x/y.txt")) + QChar(0) + QStringLiteral("junk"));
    EXPECT_TRUE(dlg.action(CommDlg::Open));
    EXPECT_EQ(dlg.fileName(), QStringLiteral("/x/y.txt"));
    EXPECT_EQ(dlg.fileTitle(), QStringLiteral("y.txt"));
}
