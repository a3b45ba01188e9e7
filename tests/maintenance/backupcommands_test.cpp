/*
 * Runs the backup, restore and import commands of the card store against temporary folders, then
 * checks the files on disk, the messages shown and how often a restart was asked for. Nobody
 * answers dialogs here, so a test queues its answers first: the chosen folder, the reply to the
 * confirmation box and the replies to the replace questions, in the order they will be asked.
 * After the command it reads back the recorded titles, questions and texts. Those queues and
 * records are reached through free functions and outlive a test, so the fixture clears them before
 * and after each one. Two tests use a timer to act on real windows while a copy runs.
 */
#include "maintenance/backupmanifest.h"
#include "maintenance/cardbackup.h"
#include "maintenance/ui/backupcommands.h"
#include "maintenance/ui/choosefolder.h"
#include "maintenance/ui/copyprogress.h"
#include "platform/paths.h"
#include "platform/ui/messages.h"
#include "store/cardrecord.h"
#include "store/cardstore.h"
#include "tests/maintenance/anothermachine.h"
#include "tests/maintenance/treefixture.h"
#include "tests/support/testenv.h"

#include "store/cardfolder.h"
#include "store/cardfolders.h"
#include "store/carduids.h"
#include "store/oldlayout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace velmora;
using test::readFile;
using test::treeContent;
using test::writeFile;

namespace {

// Gives each test a fresh store with three cards in each of three folders, an empty folder
// elsewhere for backups, and a restart handler that only counts.
class BackupCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        messages::clearHistory();
        // A box that no answer was queued for answers with its default, unseen.
        messages::setAutoAnswer(true);
        clearChooseFolder();
        clearReplaceQuestions();
        // The handler captures this fixture, so TearDown must replace it before the object goes
        // away, or a later restart would call into a dead test.
        setRestartHandler([this] { ++restarts; });
        // A store of three card folders, one inside another.
        for (const char* folder : { "朋友", "朋友/同学", "客户" }) {
            const QString path = install.makeFolder(QString::fromUtf8(folder));
            // Written as the record and slot files are laid out, not through the store.
            QByteArray crd;
            // Each name holds the card's number and its folder, such as "0 号 朋友", so files that
            // end up in the wrong folder no longer compare equal.
            for (int i = 0; i < 3; ++i) {
                CardRecord card;
                card.setText(Field::Name, QStringLiteral("%1 号 %2").arg(i).arg(QString::fromUtf8(folder)));
                crd.append(card.bytes().data(), RecordSize);
            }
            writeFile(path + QStringLiteral("card.Crd"), crd);
            // One slot byte for each of the three records above. The two counts must stay in step:
            // a later test expects the question to speak of 3 existing cards.
            writeFile(path + QStringLiteral("card.Spc"), QByteArray(3, char(255)));
        }
    }
    void TearDown() override
    {
        setRestartHandler({});
        messages::setAutoAnswer(false);
        clearChooseFolder();
        clearReplaceQuestions();
        messages::clearHistory();
    }
    QStringList shownTexts() const
    {
        QStringList out;
        for (const messages::Shown& s : messages::history())
            out << s.text;
        return out;
    }
    // Gives an empty string when nothing was shown, because last() must not be called on an empty
    // list. The text checks then fail in the normal way instead of crashing.
    QString lastText() const
    {
        return messages::history().isEmpty() ? QString() : messages::history().last().text;
    }

    // Must stay declared before store, whose initialiser calls appPath() on it. Members are
    // destroyed in reverse, so the store also goes before its folder does.
    test::TempInstall install;
    CardStore store { install.appPath() };
    QTemporaryDir elsewhere;
    int restarts = 0;
};

} // namespace

TEST(PathListTest, JoinsWithNulsAndEndsWithOneMore)
{
    // An empty list gives an empty string, not a lone terminator.
    EXPECT_EQ(joinPathList({}), QString());
    EXPECT_EQ(joinPathList({ QStringLiteral("/a") }), QStringLiteral("/a") + QChar(0) + QChar(0));
    // The space in the second path shows that only the NUL separates entries. The result has 9
    // characters: 2 for "/a", a NUL, 4 for "/b c", a NUL and the closing NUL.
    const QString two = joinPathList({ QStringLiteral("/a"), QStringLiteral("/b c") });
    EXPECT_EQ(two, QStringLiteral("/a") + QChar(0) + QStringLiteral("/b c") + QChar(0) + QChar(0));
    // Splitting must not turn the closing NUL into an empty third path.
    EXPECT_EQ(splitPathList(two), (QStringList { QStringLiteral("/a"), QStringLiteral("/b c") }));
}

TEST_F(BackupCommandsTest, BackupIntoAnEmptyFolderThenAgainWithTheReplaceQuestion)
{
    // QTemporaryDir gives its path without a trailing slash, and the paths below are built by
    // plain appending.
    const QString target = elsewhere.path() + u'/';
    setNextChosenFolder(target);
    backupAllCards(nullptr, store);
    EXPECT_EQ(chooseFolderTitles(), QStringList { QStringLiteral("要保存名片备份的文件夹") });
    EXPECT_EQ(shownTexts(), QStringList { QStringLiteral("备份完毕........") });
    EXPECT_EQ(messages::history().last().icon, messages::Icon::Information);
    // The backup makes its own Cards folder below the chosen one, so the trees are compared one
    // level down.
    EXPECT_EQ(treeContent(target + QStringLiteral("Cards")), treeContent(install.cardsPath()));
    EXPECT_TRUE(replaceQuestions().isEmpty());

    // The second backup asks; 取消 at the second file leaves "没成功！！！" and no completion.
    messages::clearHistory();
    setNextChosenFolder(target);
    setNextReplaceAnswer(ReplaceAnswer::Yes);
    setNextReplaceAnswer(ReplaceAnswer::Cancel);
    backupAllCards(nullptr, store);
    EXPECT_EQ(replaceQuestions().size(), 2);
    EXPECT_EQ(shownTexts(), QStringList { QStringLiteral("没成功！！！") });

    // 全部是 asks once and replaces the rest.
    messages::clearHistory();
    clearReplaceQuestions();
    // Source and backup would otherwise be equal here, and a replace that did nothing would go
    // unnoticed.
    writeFile(install.cardsPath() + QStringLiteral("客户/card.Crd"), "changed since");
    setNextChosenFolder(target);
    setNextReplaceAnswer(ReplaceAnswer::YesToAll);
    backupAllCards(nullptr, store);
    // All three card folders already exist in the backup, yet the single queued answer has to
    // cover them all.
    EXPECT_EQ(replaceQuestions().size(), 1);
    EXPECT_EQ(shownTexts(), QStringList { QStringLiteral("备份完毕........") });
    EXPECT_EQ(readFile(target + QStringLiteral("Cards/客户/card.Crd")), "changed since");
}

TEST_F(BackupCommandsTest, CancellingTheFolderDialogDoesNothing)
{
    for (auto command : { &backupAllCards, &restoreAllCards, &importOldCards }) {
        // An empty path stands for a cancelled dialog. It is queued anew in each round because
        // each command opens a dialog of its own.
        setNextChosenFolder(QString());
        command(nullptr, store);
    }
    // The titles add up over the three rounds, so this also proves that each command asked once
    // and with its own title.
    EXPECT_EQ(chooseFolderTitles(),
        (QStringList { QStringLiteral("要保存名片备份的文件夹"), QStringLiteral("备份名片所在目录"),
            QStringLiteral("维墨拉所在目录") }));
    EXPECT_TRUE(messages::history().isEmpty());
    EXPECT_EQ(restarts, 0);
}

TEST_F(BackupCommandsTest, ABackupInsideTheCardsDirectoryIsRefused)
{
    const auto before = treeContent(install.cardsPath());
    // Both the Cards folder itself and a folder below it are tried, since in either case the copy
    // would land among its own sources.
    for (const QString& inside : { install.cardsPath(), install.cardsPath() + QStringLiteral("朋友/") }) {
        // Cleared in each round so that the check below sees the texts of one backup only.
        messages::clearHistory();
        setNextChosenFolder(inside);
        backupAllCards(nullptr, store);
        EXPECT_EQ(shownTexts(), QStringList { backupInsideCardsText() });
    }
    EXPECT_EQ(treeContent(install.cardsPath()), before);
}

TEST_F(BackupCommandsTest, AFailedBackupSaysWhatFailed)
{
    test::UnwritableFolder readOnly;
    setNextChosenFolder(readOnly.path());
    backupAllCards(nullptr, store);
    // Stops the test here if the count is wrong, as the checks below all examine this one message.
    ASSERT_EQ(messages::history().size(), 1);
    const QString text = lastText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("没成功！！！"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("拒绝访问。"))) << text.toStdString();
    // The folder that refused to be written, not the user's own Cards.
    EXPECT_TRUE(text.contains(readOnly.path() + QStringLiteral("Cards"))) << text.toStdString();
    // The path ends in a slash; chopping it off catches the folder's name whether or not the
    // message writes the slash.
    EXPECT_FALSE(text.contains(install.cardsPath().chopped(1))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("备份完毕")));
}

TEST_F(BackupCommandsTest, RestoreMergesAndNeverTouchesFoldersTheBackupLacks)
{
    // The backup holds 朋友 (changed) and 新组 (new), not 客户.
    const QString backup = elsewhere.path() + QStringLiteral("/Cards/");
    writeFile(backup + QStringLiteral("朋友/card.Crd"), QByteArray(6145, 'b'));
    writeFile(backup + QStringLiteral("朋友/card.Spc"), QByteArray(1, char(255)));
    writeFile(backup + QStringLiteral("新组/card.Crd"), QByteArray(6145, 'n'));
    writeFile(backup + QStringLiteral("新组/card.Spc"), QByteArray(1, char(255)));
    writeFile(backup + QStringLiteral("loose file"), "not a folder: not restored");
    // Taken before any restore. 客户 is missing from the backup altogether, while 朋友/同学 is missing
    // although its parent is there, so replacing 朋友 as a whole tree would lose it.
    const auto customers = treeContent(install.cardsPath() + QStringLiteral("客户"));
    const auto classmates = treeContent(install.cardsPath() + QStringLiteral("朋友/同学"));

    // Cancel at the question: nothing.
    setNextChosenFolder(backup);
    messages::setNextAnswer(QMessageBox::Cancel);
    restoreAllCards(nullptr, store);
    EXPECT_EQ(shownTexts(), QStringList { QStringLiteral("真的要恢复吗？") });
    EXPECT_EQ(messages::history().last().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // The backup's record file differs from the store's, so finding its bytes here would mean that
    // the cancelled restore had copied after all.
    EXPECT_NE(readFile(install.cardsPath() + QStringLiteral("朋友/card.Crd")), QByteArray(6145, 'b'));

    messages::clearHistory();
    setNextChosenFolder(backup);
    messages::setNextAnswer(QMessageBox::Ok);
    // Only 朋友 exists on both sides and can raise a question; 新组 is new to the store.
    setNextReplaceAnswer(ReplaceAnswer::YesToAll);
    restoreAllCards(nullptr, store);
    ASSERT_EQ(shownTexts().size(), 2);
    EXPECT_EQ(shownTexts().first(), QStringLiteral("真的要恢复吗？"));
    // Only the start is compared, which leaves room for further text after the completion line.
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("恢复完毕........"))) << lastText().toStdString();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("朋友/card.Crd")), QByteArray(6145, 'b'));
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("新组/card.Crd")), QByteArray(6145, 'n'));
    EXPECT_EQ(treeContent(install.cardsPath() + QStringLiteral("客户")), customers);
    EXPECT_EQ(treeContent(install.cardsPath() + QStringLiteral("朋友/同学")), classmates);
    EXPECT_FALSE(QFile::exists(install.cardsPath() + QStringLiteral("loose file")));
}

TEST_F(BackupCommandsTest, AFailedRestoreDoesNotRestart)
{
    const QString backup = elsewhere.path() + QStringLiteral("/Cards/");
    writeFile(backup + QStringLiteral("朋友/card.Crd"), QByteArray(6145, 'b'));
    writeFile(backup + QStringLiteral("朋友/card.Spc"), QByteArray(1, char(255)));
    // A folder holds the name the file must take.
    QFile::remove(install.cardsPath() + QStringLiteral("朋友/card.Crd"));
    // A file can neither be opened for writing nor renamed over a directory, so this makes the
    // copy fail whatever rights the test runs with.
    QDir().mkpath(install.cardsPath() + QStringLiteral("朋友/card.Crd"));
    setNextChosenFolder(backup);
    messages::setNextAnswer(QMessageBox::Ok);
    setNextReplaceAnswer(ReplaceAnswer::YesToAll);
    restoreAllCards(nullptr, store);
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("没成功！！！")));
    // The file that could not be written.
    EXPECT_TRUE(lastText().contains(install.cardsPath() + QStringLiteral("朋友/card.Crd")))
        << lastText().toStdString();
    EXPECT_FALSE(shownTexts().contains(QStringLiteral("恢复完毕........")));
    // A restart is wanted only after a completed restore, so the failure must leave the counter
    // alone.
    EXPECT_EQ(restarts, 0);
}

TEST_F(BackupCommandsTest, ImportTakesTheOldFilesOfTheCardsSubfolder)
{
    // Without a "cards" sub-folder, and with one that holds no card files.
    setNextChosenFolder(elsewhere.path());
    importOldCards(nullptr, store);
    // Upper case here and lower case in the code page test: the sub-folder is found either way.
    QDir().mkpath(elsewhere.path() + QStringLiteral("/CARDS"));
    writeFile(elsewhere.path() + QStringLiteral("/CARDS/readme.txt"), "no cards");
    setNextChosenFolder(elsewhere.path());
    importOldCards(nullptr, store);
    // Both failed attempts give the same text, and no confirmation appears between them: the
    // folder is examined before the user is asked.
    EXPECT_EQ(shownTexts(),
        (QStringList { QStringLiteral("此文件夹中没有名片文件"), QStringLiteral("此文件夹中没有名片文件") }));
    EXPECT_EQ(restarts, 0);

    // Old pairs in any case, hidden ones too; the other file stays behind.
    writeFile(elsewhere.path() + QStringLiteral("/CARDS/同事.crd"), QByteArray(6145, 'c'));
    writeFile(elsewhere.path() + QStringLiteral("/CARDS/同事.SPC"), QByteArray(1, char(255)));
    writeFile(elsewhere.path() + QStringLiteral("/CARDS/.旧.crd"), "hidden");
    messages::clearHistory();
    setNextChosenFolder(elsewhere.path());
    messages::setNextAnswer(QMessageBox::Ok);
    importOldCards(nullptr, store);
    EXPECT_EQ(
        shownTexts(), (QStringList { QStringLiteral("真的要导入吗？"), QStringLiteral("导入完毕........") }));
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("同事.crd")), QByteArray(6145, 'c'));
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("同事.SPC")), QByteArray(1, char(255)));
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral(".旧.crd")), "hidden");
    EXPECT_FALSE(QFile::exists(install.cardsPath() + QStringLiteral("readme.txt")));
}

TEST_F(BackupCommandsTest, ABackupRestoredIntoAnEmptyInstallationGivesBackEveryByte)
{
    const QString target = elsewhere.path() + u'/';
    setNextChosenFolder(target);
    backupAllCards(nullptr, store);

    test::TempInstall fresh;
    CardStore freshStore(fresh.appPath());
    freshStore.cardsPath();
    // Here the Cards folder itself is chosen, while the UID test at the end chooses the folder
    // above it. The restore has to accept both.
    setNextChosenFolder(target + QStringLiteral("Cards"));
    messages::setNextAnswer(QMessageBox::Ok);
    restoreAllCards(nullptr, freshStore);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(treeContent(fresh.cardsPath()), treeContent(install.cardsPath()));
    // Two empty trees would also compare equal, so this makes sure that something was restored.
    EXPECT_FALSE(treeContent(fresh.cardsPath()).isEmpty());
}

TEST_F(BackupCommandsTest, RestoreAsksOnceForEachCardFolderAndReplacesItsFilesTogether)
{
    // 否 for 客户 and 是 for 朋友: each answer covers a folder's record file and slot map.
    const QString backup = elsewhere.path() + QStringLiteral("/Cards/");
    for (const char* folder : { "客户", "朋友" }) {
        writeFile(backup + QString::fromUtf8(folder) + QStringLiteral("/card.Crd"), QByteArray(6145, 'b'));
        writeFile(backup + QString::fromUtf8(folder) + QStringLiteral("/card.Spc"), QByteArray(1, char(255)));
    }
    // Both files of 客户 are compared with this afterwards: a 否 that covered only the record file
    // would let the backup's slot map through.
    const auto customers = treeContent(install.cardsPath() + QStringLiteral("客户"));
    setNextChosenFolder(backup);
    messages::setNextAnswer(QMessageBox::Ok);
    // Two spare answers: a question per file must not wait for a box nobody sees.
    for (ReplaceAnswer a : { ReplaceAnswer::No, ReplaceAnswer::Yes, ReplaceAnswer::No, ReplaceAnswer::No })
        setNextReplaceAnswer(a);
    restoreAllCards(nullptr, store);
    // Two questions for four files, each naming the folder's record file. The answers left over
    // are dropped in TearDown.
    EXPECT_EQ(replaceQuestions(),
        (QStringList { install.cardsPath() + QStringLiteral("客户/card.Crd"),
            install.cardsPath() + QStringLiteral("朋友/card.Crd") }));
    EXPECT_EQ(treeContent(install.cardsPath() + QStringLiteral("客户")), customers);
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("朋友/card.Crd")), QByteArray(6145, 'b'));
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("朋友/card.Spc")), QByteArray(1, char(255)));
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("恢复完毕........"))) << lastText().toStdString();
    // Declining one folder does not make the restore a failure, so the restart still comes.
    EXPECT_EQ(restarts, 1);
}

// The replace question stands above the progress window: the progress window
// used to appear a moment later on top of the open question and hide it.
TEST_F(BackupCommandsTest, TheReplaceQuestionIsNeverHiddenByTheProgressWindow)
{
    const QString target = elsewhere.path() + u'/';
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("Cards/客户")));
    // The only file already in the target, so the plan leads to exactly one question.
    writeFile(target + QStringLiteral("Cards/客户/card.Crd"), "older");
    const CopyPlan plan = planCopy({ install.cardsPath() }, target);
    QWidget owner;
    owner.show();
    QString questionOwner;
    bool progressShown = false;
    QTimer poll;
    // No replace answer is queued in this test, so a real box opens and waits in its own event
    // loop. This timer fires inside that loop and is what answers it; without the click the copy
    // would never return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // qWait runs the event loop too, so a timer still running would enter this function again
        // while it waits.
        poll.stop();
        // Longer than the progress window waits before it shows itself.
        QTest::qWait(700);
        // A box is kept above its parent window, so being owned by the progress window is what
        // keeps the question in front.
        questionOwner = box->parentWidget() ? box->parentWidget()->objectName() : QString();
        progressShown = owner.findChild<QProgressDialog*>()->isVisible();
        // Everything about the two windows is read before this click, because the box closes with
        // it.
        box->button(QMessageBox::No)->click();
    });
    poll.start(20);
    const CopyResult result = copyWithProgress(&owner, plan);
    // Leaving a file as it was is a valid answer and not an error, so the result is still ok.
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(replaceQuestions().size(), 1);
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(questionOwner, QStringLiteral("CopyProgress"));
    EXPECT_EQ(readFile(target + QStringLiteral("Cards/客户/card.Crd")), "older");
}

TEST_F(BackupCommandsTest, ABackupOntoTheStoreItselfIsRefused)
{
    const auto before = treeContent(install.cardsPath());
    // A backup goes into Cards below the chosen folder, and below the program's own folder that is
    // the live store.
    setNextChosenFolder(install.appPath());
    backupAllCards(nullptr, store);
    EXPECT_EQ(shownTexts(), QStringList { backupOntoStoreText() });
    // The refusal must come before any copying starts, so no question about the store's own files
    // may appear.
    EXPECT_TRUE(replaceQuestions().isEmpty());
    EXPECT_EQ(treeContent(install.cardsPath()), before);
}

// The question says how many cards of the folder the backup lacks; a restore
// cancelled half way reads the tree again, says what it restored and where
// the store's cards were kept before.
TEST_F(BackupCommandsTest, ACancelledRestoreShowsTheStoreAsItIsAndWhereTheOldCardsAre)
{
    const QString backup = elsewhere.path() + QStringLiteral("/Cards/");
    for (const char* folder : { "客户", "朋友" }) {
        CardRecord card;
        // This name matches no card of the store, so none of the folder's 3 cards counts as
        // present in the backup.
        card.setText(Field::Name, QStringLiteral("只在备份中"));
        writeFile(backup + QString::fromUtf8(folder) + QStringLiteral("/card.Crd"),
            QByteArray(card.bytes().data(), RecordSize));
        writeFile(backup + QString::fromUtf8(folder) + QStringLiteral("/card.Spc"), QByteArray(1, char(255)));
    }
    const auto customersBefore = treeContent(install.cardsPath() + QStringLiteral("客户"));
    const auto friendsBefore = treeContent(install.cardsPath() + QStringLiteral("朋友"));
    int reloads = 0;
    setNextChosenFolder(backup);
    messages::setNextAnswer(QMessageBox::Ok);
    setNextReplaceAnswer(ReplaceAnswer::Yes);
    setNextReplaceAnswer(ReplaceAnswer::Cancel);
    // The third argument is called when the store has to be read again without a restart.
    restoreAllCards(nullptr, store, [&] { ++reloads; });
    ASSERT_EQ(replaceNotes().size(), 2);
    EXPECT_TRUE(replaceNotes().first().contains(QStringLiteral("备份中缺少此名片夹现有的 3 张名片")))
        << replaceNotes().first().toStdString();
    // Cancelled half way, the program goes on running, so it reloads once instead of restarting.
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(reloads, 1);
    const QString text = lastText();
    // The two files are the record file and the slot map of 客户, the one folder answered with 是.
    EXPECT_TRUE(text.contains(QStringLiteral("已恢复 2 个文件"))) << text.toStdString();
    const QString marker = QStringLiteral("恢复前的名片已保存在：");
    ASSERT_TRUE(text.contains(marker)) << text.toStdString();
    // Takes what follows the marker up to the end of that line, which is the folder's path; any
    // later lines are cut off.
    const QString snapshot = text.mid(text.indexOf(marker) + marker.size()).section(u'\n', 0, 0);
    // 是 for 客户, 取消 at 朋友.
    EXPECT_EQ(treeContent(withSlash(snapshot) + QStringLiteral("Cards/客户")), customersBefore);
    // Records are numbered from 1. The folder held three cards before and now has only the
    // backup's single one.
    EXPECT_EQ(CardFolder(install.cardsPath() + QStringLiteral("客户/")).usedRecords(), QList<int> { 1 });
    EXPECT_EQ(treeContent(install.cardsPath() + QStringLiteral("朋友")), friendsBefore);
}

// Within one big file the progress window moves and 取消 takes effect
// between two pieces, leaving the older file whole.
TEST_F(BackupCommandsTest, ACancelWithinABigFileIsNotLost)
{
    const QString source = elsewhere.path() + QStringLiteral("/src/big.bin");
    // 48 << 20 is 50,331,648 bytes, large enough to be copied in many pieces with events handled
    // in between.
    writeFile(source, QByteArray(qsizetype(48) << 20, 'b'));
    const QString target = elsewhere.path() + QStringLiteral("/dst/");
    writeFile(target + QStringLiteral("big.bin"), "older");
    const CopyPlan plan = planCopy({ source }, target);
    QWidget owner;
    QStringList labels;
    QTimer poll;
    // With an interval of 0 the timer fires whenever events are handled, so it sees the label
    // between pieces. Until the progress window exists there is nothing to find and it just
    // returns.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* progress = owner.findChild<QProgressDialog*>();
        if (!progress)
            return;
        labels << progress->labelText();
        // Waiting for a size in the label places the cancel inside the file's copying and not
        // before it. The labels seen are printed if the status is wrong.
        if (progress->labelText().contains(QStringLiteral(" MB")))
            progress->cancel();
    });
    poll.start(0);
    // Agrees to the replacement, so a cancelled result can only come from the progress window.
    setNextReplaceAnswer(ReplaceAnswer::Yes);
    const CopyResult r = copyWithProgress(&owner, plan);
    EXPECT_EQ(r.status, CopyResult::Status::Cancelled) << labels.join(u'|').toStdString();
    EXPECT_EQ(readFile(target + QStringLiteral("big.bin")), "older");
    // Hidden files are listed as well, so a partly written file left under a dot name would be
    // counted too.
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Old card files named in code page 936 are imported as they are, and the
// start's conversion gives them their folder.
TEST_F(BackupCommandsTest, ImportTakesOldFilesNamedInCodePage936)
{
    const QByteArray gbk = QByteArray("\xcd\xac\xca\xc2"); // 同事
    // Path and names are kept as bytes and opened with the system call: the four name bytes are
    // not valid UTF-8, so a QString could not carry them unchanged.
    const QByteArray old = QFile::encodeName(elsewhere.path()) + "/cards/";
    ASSERT_TRUE(QDir().mkpath(elsewhere.path() + QStringLiteral("/cards")));
    for (const QByteArray& name : { gbk + ".crd", gbk + ".spc" }) {
        const int fd = ::open((old + name).constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray bytes = name.endsWith(".crd") ? QByteArray(6145, 'c') : QByteArray(1, char(255));
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
    }
    setNextChosenFolder(elsewhere.path());
    messages::setNextAnswer(QMessageBox::Ok);
    importOldCards(nullptr, store);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("导入完毕"))) << lastText().toStdString();
    // The restart handler of the fixture only counts, so the conversion that a real start would do
    // is called by hand.
    convertOldCardFiles(install.cardsPath());
    // The name was decoded, and the pair of files became the folder 同事 with one card as record 1.
    EXPECT_EQ(CardFolder(install.cardsPath() + QStringLiteral("同事/")).usedRecords(), QList<int> { 1 });
}

// The file menu's backup and restore carry the cards' UIDs to another
// machine; a folder left as it was (否) keeps the UIDs its backup had.
TEST_F(BackupCommandsTest, TheCardsUidsGoWithTheBackupToAnotherMachine)
{
    // What the other machine must show in the end: nine entries, one for each card of the three
    // folders.
    struct Kept
    {
        QString folder; // below Cards
        int record;
        QString uid;
    };
    QList<Kept> kept;
    for (const QString& rel :
        { QStringLiteral("朋友/"), QStringLiteral("朋友/同学/"), QStringLiteral("客户/") }) {
        const QString folder = install.cardsPath() + rel;
        CardUids uids(folder);
        CardFolder(folder).forEachCard([&](int record, const CardRecord& card) {
            kept << Kept { rel, record, uids.uid(record, card) };
        });
        // Writes the UIDs to disk before the object ends with this round; the backup has no other
        // way to get them.
        uids.save();
    }
    const QString target = elsewhere.path() + u'/';
    setNextChosenFolder(target);
    backupAllCards(nullptr, store);
    ASSERT_TRUE(verifyBackup(target).ok()) << backupCheckText(verifyBackup(target)).toStdString();

    // Again, with 客户 changed here but left as it was in the backup.
    const QString customers = install.cardsPath() + QStringLiteral("客户/");
    CardRecord added;
    added.setText(Field::Name, QStringLiteral("新客户"));
    const int newRecord = CardFolder(customers).add(added);
    {
        CardUids uids(customers);
        uids.uid(newRecord, CardFolder(customers).read(newRecord));
        uids.save();
    }
    // 客户 is asked about first, as in the earlier restore test, so the 否 falls on the folder that
    // was just changed.
    for (ReplaceAnswer a : { ReplaceAnswer::No, ReplaceAnswer::Yes, ReplaceAnswer::Yes })
        setNextReplaceAnswer(a);
    setNextChosenFolder(target);
    backupAllCards(nullptr, store);
    // The manifest must describe the files that are really in the backup, so for 客户 it has to keep
    // matching the older ones.
    EXPECT_TRUE(verifyBackup(target).ok()) << backupCheckText(verifyBackup(target)).toStdString();
    // One UID entry for each of the three folders, including the one left as it was.
    EXPECT_EQ(readFile(target + QStringLiteral("manifest.txt")).count("  UIDs/"), 3);

    test::AnotherMachine machine;
    CardStore there(machine.appPath());
    there.cardsPath();
    setNextChosenFolder(target);
    messages::setNextAnswer(QMessageBox::Ok);
    restoreAllCards(nullptr, there);
    ASSERT_EQ(restarts, 1) << lastText().toStdString();
    // The card was added after the first backup and its folder was then declined, so it must not
    // reach the other machine.
    EXPECT_FALSE(CardFolder(machine.cardsPath() + QStringLiteral("客户/")).isUsed(newRecord));
    for (const Kept& k : kept) {
        // Names the folder and record in the output if a check in this round fails.
        SCOPED_TRACE((k.folder + QString::number(k.record)).toStdString());
        const QString folder = machine.cardsPath() + k.folder;
        // Looks the UID up with the card as read on the other machine, so both the record number
        // and the card's content must have come through.
        EXPECT_EQ(CardUids(folder).find(k.record, CardFolder(folder).read(k.record)).toStdString(),
            k.uid.toStdString());
    }
}
