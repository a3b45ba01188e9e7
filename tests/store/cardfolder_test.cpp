/*
 * Runs CardFolder on real files in a test installation: a record file that holds the cards and a
 * slot map that says which numbers are in use. Results are checked through usedRecords(), read()
 * and forEachCard(), and where that is too coarse through the raw bytes of the files. Write
 * failures and kills are armed through free functions, not through the folder object, so an armed
 * step has to be disarmed again or stay inside a forked child. The later tests add a second
 * process, a waiting thread, odd file types and kills in mid-write to pin down locking and write
 * order.
 */
#include "platform/errors.h"
#include "store/cardfolder.h"
#include "store/cardfolders.h"
#include "tests/support/locks.h"
#include "tests/support/slotmap.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// The members depend on each other in declaration order: path is made through install, and folder
// is built on path. Reordering them would use an object before it is constructed.
class CardFolderTest : public ::testing::Test
{
protected:
    test::TempInstall install;
    QString path = install.makeFolder(QStringLiteral("朋友"));
    CardFolder folder { path };

    // An armed failure is not part of the fixture, so it would outlive a test that stopped early
    // at an ASSERT. GoogleTest runs TearDown after such a stop too, and error 0 disarms the step.
    void TearDown() override
    {
        for (WriteStep s : { WriteStep::Record, WriteStep::RecordSync, WriteStep::Slot, WriteStep::SlotSync,
                 WriteStep::Close })
            failWriteStep(s, 0);
    }
    // Only the name is set and the other fields keep their defaults, so two cards made from the
    // same name can be compared as whole records.
    static CardRecord named(const QString& name)
    {
        CardRecord c;
        c.setText(Field::Name, name);
        return c;
    }
    // A file that cannot be opened gives the same empty array as an empty file, so a comparison
    // means something only when the file is known to exist.
    QByteArray fileBytes(const QString& name) const
    {
        QFile f(path + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(CardFolderTest, ReadingCreatesNoFile)
{
    EXPECT_TRUE(folder.usedRecords().isEmpty());
    // With no record file at all, reading a number gives a default card instead of an error.
    EXPECT_EQ(folder.read(1), CardRecord());
    EXPECT_FALSE(folder.isUsed(1));
    int visited = 0;
    folder.forEachCard([&](int, const CardRecord&) { ++visited; });
    EXPECT_EQ(visited, 0);
    EXPECT_EQ(folder.crdFile(), path + QStringLiteral("card.Crd"));
    EXPECT_EQ(folder.spcFile(), path + QStringLiteral("card.Spc"));
    // Has to come after the reads above, since it checks that none of them left a card file
    // behind.
    EXPECT_TRUE(QDir(path).isEmpty());
}

TEST_F(CardFolderTest, AMissingFolderIsAnErrorForEveryReader)
{
    // An existing folder without files reads as empty, but a folder that is not there must throw.
    // Otherwise a vanished folder would look like one that has lost all its cards.
    const CardFolder gone(install.cardsPath() + QStringLiteral("gone/"));
    EXPECT_THROW(gone.usedRecords(), FileError);
    EXPECT_THROW(gone.forEachCard([](int, const CardRecord&) {}), FileError);
    EXPECT_FALSE(QFileInfo::exists(install.cardsPath() + QStringLiteral("gone")));
}

TEST_F(CardFolderTest, AFolderGivenWithoutItsSeparatorHoldsItsOwnCards)
{
    const QString cards = install.cardsPath();
    const QString bare = cards + QStringLiteral("甲");
    ASSERT_TRUE(QDir().mkdir(bare));
    // Both spellings name one directory, and it is not cleared between the passes. The first add
    // takes number 1 and the second number 2, which the list after the loop confirms.
    for (const QString& given : { bare, bare + u'/' }) {
        SCOPED_TRACE(given.toStdString());
        CardFolder f(given);
        EXPECT_EQ(f.path(), bare + u'/');
        EXPECT_EQ(f.crdFile(), bare + QStringLiteral("/card.Crd"));
        const int record = f.add(named(QStringLiteral("李四")));
        EXPECT_EQ(CardFolder(bare + u'/').read(record).text(Field::Name), QStringLiteral("李四"));
    }
    EXPECT_EQ(CardFolder(bare + u'/').usedRecords(), (QList<int> { 1, 2 }));
    // Joining the file name straight onto the bare path would have put the files beside the
    // folder, under these names.
    EXPECT_FALSE(QFileInfo::exists(cards + QStringLiteral("甲card.Crd")));
    EXPECT_FALSE(QFileInfo::exists(cards + QStringLiteral("甲card.Spc")));
}

TEST_F(CardFolderTest, TheBlockReaderGivesWhatRecordByRecordReadsGive)
{
    // Used and free numbers mixed over more than one block, and a slot past the end of the file.
    for (int i = 1; i <= 150; ++i)
        folder.add(named(QStringLiteral("卡%1").arg(i)));
    // Frees 1, 4, 7 and so on up to 148, which is 50 of the 150 numbers and leaves 100 cards in
    // use.
    for (int i = 1; i <= 150; i += 3)
        folder.free(i);
    // Marks number 200 as used without writing a record for it, so both ways of reading must cope
    // with a slot that has no data behind it.
    ASSERT_TRUE(test::setSlot(path, 200));
    QList<int> seen;
    // Each card from the block reader is compared with a single read of the same number, made
    // while the walk is still running. The numbers collected must then equal usedRecords(), in the
    // same order.
    folder.forEachCard([&](int n, const CardRecord& card) {
        seen << n;
        EXPECT_EQ(card, folder.read(n)) << n;
    });
    EXPECT_EQ(seen, folder.usedRecords());
    EXPECT_EQ(seen.last(), 200);
    EXPECT_EQ(folder.read(200), CardRecord());
}

TEST_F(CardFolderTest, HoldsTellsWhetherTheListedCardIsStillThere)
{
    folder.add(named(QStringLiteral("李四")));
    EXPECT_TRUE(folder.holds(1, QStringLiteral("李四")));
    EXPECT_FALSE(folder.holds(1, QStringLiteral("新人")));
    // The same question is asked before and after freeing, so the slot has to count and not just a
    // name that may remain in the record.
    folder.free(1);
    EXPECT_FALSE(folder.holds(1, QStringLiteral("李四")));
    // Number 7 was never used. Asking with an empty name must still give false, or a missing card
    // could pass for an unnamed one.
    EXPECT_FALSE(folder.holds(7, QString()));
}

TEST_F(CardFolderTest, AddReplacingKeepsTheCardUntilItStandsUnderItsNewNumber)
{
    folder.add(named(QStringLiteral("甲")));
    folder.add(named(QStringLiteral("乙")));
    folder.add(named(QStringLiteral("丙")));
    folder.free(1);
    // The second argument is the number being replaced. With 2 and 3 in use the new card goes to
    // the free number 1, and only then is 3 given up, which leaves 1 and 2.
    EXPECT_EQ(folder.add(named(QStringLiteral("丙二")), 3), 1);
    EXPECT_EQ(folder.usedRecords(), (QList<int> { 1, 2 }));
    EXPECT_EQ(folder.read(1).text(Field::Name), QStringLiteral("丙二"));
    // The lowest free number is its own: rewritten in place.
    EXPECT_EQ(folder.add(named(QStringLiteral("甲二")), 1), 1);
    EXPECT_EQ(folder.read(1).text(Field::Name), QStringLiteral("甲二"));
    EXPECT_EQ(folder.usedRecords(), (QList<int> { 1, 2 }));
}

// Found by fuzzing: a record file that ends inside the card's own record
// (another writer, a damaged disk) must not cut the card rewritten there.
TEST_F(CardFolderTest, AddReplacingInPlaceWhenTheRecordFileEndsInsideTheRecord)
{
    folder.add(named(QStringLiteral("甲")));
    QFile crd(folder.crdFile());
    ASSERT_TRUE(crd.open(QIODevice::ReadWrite));
    // Leaves record 1 incomplete on disk while its slot still says it is in use.
    ASSERT_TRUE(crd.resize(1704));
    crd.close();
    CardRecord edited = named(QStringLiteral("甲二"));
    // The text says that the note sits in the latter half of the record, the part the shortened
    // file lacks. A check of the name alone would not notice its loss.
    edited.setText(Field::Note, QStringLiteral("备注在记录的后半"));
    EXPECT_EQ(folder.add(edited, 1), 1);
    EXPECT_EQ(folder.usedRecords(), (QList<int> { 1 }));
    EXPECT_EQ(folder.read(1), edited);
}

TEST_F(CardFolderTest, AFailingStepLeavesTheSlotMapAsItWas)
{
    // Each case gives the step to fail, the errno it fails with and the message the FileError must
    // carry for it.
    const struct
    {
        WriteStep step;
        int error;
        QString message;
    } cases[] = {
        { WriteStep::Record, ENOSPC, QStringLiteral("磁盘空间不足。") },
        { WriteStep::RecordSync, EIO, QStringLiteral("由于 I/O 设备错误，无法运行此项请求。") },
        { WriteStep::SlotSync, EIO, QStringLiteral("由于 I/O 设备错误，无法运行此项请求。") },
    };
    folder.add(named(QStringLiteral("甲")));
    for (const auto& c : cases) {
        failWriteStep(c.step, c.error);
        try {
            folder.add(named(QStringLiteral("乙")));
            // ADD_FAILURE lets the loop go on, whereas FAIL would return from the test with the
            // step still armed.
            ADD_FAILURE() << int(c.step);
        } catch (const FileError& e) {
            EXPECT_EQ(e.description(), c.message);
        }
        // Reached with or without the exception, so the checks below and the next case run with
        // nothing armed.
        failWriteStep(c.step, 0);
        // The list must be 1 alone even when the flush of the slot map fails. A number 2 showing
        // here would be a card whose add was reported as failed.
        EXPECT_EQ(folder.usedRecords(), QList<int> { 1 }) << int(c.step);
        EXPECT_EQ(folder.read(1).text(Field::Name), QStringLiteral("甲"));
    }
}

TEST_F(CardFolderTest, AFailedAddChangesNoByteOfTheSlotMap)
{
    folder.add(named(QStringLiteral("甲")));
    folder.free(1);
    // 乙 takes number 1 again after 甲 was freed. Both files now exist, so the byte comparisons
    // below cannot match merely because a file is missing.
    folder.add(named(QStringLiteral("乙")));
    const QByteArray spc = fileBytes(QStringLiteral("card.Spc"));
    const QByteArray crd = fileBytes(QStringLiteral("card.Crd"));
    // A read-only record file, as far as the store can tell.
    failWriteStep(WriteStep::Record, EROFS);
    EXPECT_THROW(folder.add(named(QStringLiteral("丙"))), FileError);
    // Comparing bytes is stricter than comparing usedRecords(): it would also show a slot map that
    // had grown without any number coming into use.
    EXPECT_EQ(fileBytes(QStringLiteral("card.Spc")), spc);
    EXPECT_EQ(fileBytes(QStringLiteral("card.Crd")), crd);
}

TEST_F(CardFolderTest, TwoProcessesAddingAtOnceKeepEveryCard)
{
    constexpr int PerProcess = 200;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        // The children share nothing with each other but the files, so only the store's own
        // locking can keep their adds apart.
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            int failed = 0;
            for (int i = 0; i < PerProcess; ++i) {
                // An exception leaving this block would unwind into the test runner inside the
                // child. It is counted instead, and the child ends through _exit, which skips the
                // fixture's destructors.
                try {
                    // The names run from 0-0 to 1-199 and no two are alike, which lets the set
                    // below count the distinct cards.
                    CardFolder(path).add(named(QStringLiteral("%1-%2").arg(c).arg(i)));
                } catch (...) {
                    ++failed;
                }
            }
            ::_exit(failed == 0 ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    QSet<QString> names;
    folder.forEachCard([&](int, const CardRecord& card) { names.insert(card.text(Field::Name)); });
    EXPECT_EQ(folder.usedRecords().size(), 2 * PerProcess);
    // If both processes had chosen the same number, one card would have overwritten the other.
    // Both counts must therefore be 400: used numbers and different names.
    EXPECT_EQ(names.size(), 2 * PerProcess);
}

TEST_F(CardFolderTest, AWriterWaitingWhileAPairIsPutBackWritesIntoThePairPutBack)
{
    struct Case
    {
        const char* what;
        std::function<int(CardFolder&)> write;
    };
    // The three ways of writing a card are tried in turn, and each returns the number its card was
    // given. value(0) turns an empty result into 0, which fails the check instead of reading past
    // the end.
    const Case cases[] = {
        { "one card", [](CardFolder& f) { return f.add(named(QStringLiteral("丁"))); } },
        { "cards at once",
            [](CardFolder& f) {
                const CardRecord card = named(QStringLiteral("丁"));
                return f.addAll({ &card }).value(0);
            } },
        { "a batch",
            [](CardFolder& f) {
                const CardRecord card = named(QStringLiteral("丁"));
                CardBatch batch(f);
                const int n = batch.write({ &card }).value(0);
                // write() already gives the number, but the batch is committed before the lambda
                // returns, so the checks see a finished write.
                batch.commit();
                return n;
            } },
    };
    const QString saved = install.makeFolder(QStringLiteral("备份"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        // The folder's own pair holds one card and the saved pair two. A writer that stayed with
        // the old files would get number 2, while one that follows the new pair gets 3.
        folder.add(named(QStringLiteral("甲")));
        // The pair a restore puts back, renamed over the folder's own.
        QDir(saved).removeRecursively();
        QDir().mkpath(saved);
        CardFolder(saved).add(named(QStringLiteral("乙")));
        CardFolder(saved).add(named(QStringLiteral("丙")));

        // The writer has the files open and waits for the lock meanwhile.
        const QByteArray spc = QFile::encodeName(folder.spcFile());
        // flock belongs to the open file description, so a lock taken through this separate
        // descriptor holds back the writer thread even though both are in one process.
        const int holder = ::open(spc.constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        struct stat st;
        // The inode is noted now because the name will point to another file after the rename,
        // while the writer waits on this one.
        ASSERT_EQ(::fstat(holder, &st), 0);
        int written = 0;
        QString failure;
        std::thread writer([&] {
            // An exception escaping a std::thread ends the whole program, so the message is kept
            // for the main thread.
            try {
                written = c.write(folder);
            } catch (const FileError& e) {
                failure = e.description();
            }
        });
        // Waits up to 2000 times 5 ms, about ten seconds, for the writer to block. Renaming
        // earlier could let it open the new pair from the start, and the waiting case would go
        // untested.
        for (int i = 0; i < 2000 && !test::someoneWaitsToLock(st.st_ino); ++i)
            ::usleep(5000);
        EXPECT_TRUE(test::someoneWaitsToLock(st.st_ino));
        // Both files are replaced while the lock is still held. Closing the holder afterwards lets
        // the writer go on, with a lock on a slot map that no longer has its name.
        EXPECT_EQ(::rename(QFile::encodeName(saved + QStringLiteral("card.Crd")).constData(),
                      QFile::encodeName(path + QStringLiteral("card.Crd")).constData()),
            0);
        EXPECT_EQ(
            ::rename(QFile::encodeName(saved + QStringLiteral("card.Spc")).constData(), spc.constData()), 0);
        ::close(holder);
        // The join has to precede any look at written and failure, which the thread fills in
        // without a lock.
        writer.join();

        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_EQ(written, 3);
        EXPECT_EQ(folder.usedRecords(), (QList<int> { 1, 2, 3 }));
        EXPECT_EQ(folder.read(1).text(Field::Name), QStringLiteral("乙"));
        EXPECT_EQ(folder.read(2).text(Field::Name), QStringLiteral("丙"));
        EXPECT_EQ(folder.read(3).text(Field::Name), QStringLiteral("丁"));
    }
}

TEST_F(CardFolderTest, LinksAndOddFilesAreNeverOpened)
{
    QTemporaryDir outside;
    const QString victim = outside.path() + QStringLiteral("/victim");
    {
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("precious");
    }
    struct Case
    {
        const char* what;
        std::function<void()> make;
    };
    // Opening a FIFO the ordinary way waits for the other end, so a store that did so would hang
    // here instead of failing a check.
    const Case cases[] = {
        { "card.Crd a link to a file elsewhere",
            [&] { QFile::link(victim, path + QStringLiteral("card.Crd")); } },
        { "card.Spc a link to a file elsewhere",
            [&] { QFile::link(victim, path + QStringLiteral("card.Spc")); } },
        { "card.Crd a FIFO",
            [&] { ::mkfifo(QFile::encodeName(path + QStringLiteral("card.Crd")).constData(), 0644); } },
        { "card.Spc a FIFO",
            [&] { ::mkfifo(QFile::encodeName(path + QStringLiteral("card.Spc")).constData(), 0644); } },
        { "card.Crd a directory", [&] { QDir().mkdir(path + QStringLiteral("card.Crd")); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        c.make();
        // The label decides which checks run, so the text "Spc" in it is more than a description.
        const bool oddSlotMap = QString::fromLatin1(c.what).contains(QStringLiteral("Spc"));
        // With the record file as the odd one, slot 1 is marked used so that forEachCard() has a
        // card to fetch from it.
        if (!oddSlotMap)
            test::setSlot(path, 1);
        EXPECT_THROW(folder.add(named(QStringLiteral("甲"))), FileError);
        EXPECT_THROW(folder.forEachCard([](int, const CardRecord&) {}), FileError);
        if (oddSlotMap) {
            EXPECT_THROW(folder.free(1), FileError);
        }
        // An add that had followed the link would have changed this file outside the folder.
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::ReadOnly));
        EXPECT_EQ(v.readAll(), QByteArray("precious"));
    }
}

TEST_F(CardFolderTest, AHugeSlotMapIsReadNoFurtherThanTheRecordsNeed)
{
    folder.add(named(QStringLiteral("甲")));
    // 3 GB of slot map, sparse on disk: read whole it would take 3 GB of memory.
    QFile spc(path + QStringLiteral("card.Spc"));
    // The shift is done in qint64 because 3 << 30 is 3,221,225,472, more than a 32-bit int can
    // hold.
    ASSERT_TRUE(spc.resize(qint64(3) << 30));
    // There is one record, so at most 1025 slots may be loaded: one for the record and 1024 beyond
    // it.
    EXPECT_LE(folder.slotMap().size(), 1 + 1024);
    EXPECT_EQ(folder.usedRecords(), QList<int> { 1 });
    EXPECT_EQ(folder.add(named(QStringLiteral("乙"))), 2);
}

// A kill at any step of an add, an edit or a move, at its first, second or
// third occurrence: every card stays whole in one folder at least, and no
// record in use is empty, half written or a card given up.
TEST_F(CardFolderTest, AKillAtAnyStepLeavesEveryCardWholeOrAbsent)
{
    const QString other = install.makeFolder(QStringLiteral("同事"));
    // The name at the start of the record and again at its end, so that half of one card shows.
    auto whole = [](const QString& name) {
        CardRecord c = named(name);
        c.setText(Field::CompanyAccount, name);
        return c;
    };
    const CardRecord kept = whole(QStringLiteral("甲")), moved = whole(QStringLiteral("移")),
                     added = whole(QStringLiteral("新")), edited = whole(QStringLiteral("改"));
    struct Op
    {
        const char* what;
        std::function<void()> run;
    };
    // Number 2 holds 移 when each operation starts. The edit and the batch move also pass the names
    // they expect, and the batch move takes 甲 along too.
    const Op ops[] = {
        { "add", [&] { CardFolder(path).add(added); } },
        { "edit", [&] { CardFolder(path).add(edited, 2, QStringLiteral("移")); } },
        { "move", [&] { moveCard(2, path, other); } },
        { "batch move",
            [&] {
                moveCards(path, other, { { 2, QStringLiteral("移") }, { 1, QStringLiteral("甲") } });
            } },
    };
    const WriteStep steps[] = { WriteStep::Record, WriteStep::RecordSync, WriteStep::Slot,
        WriteStep::SlotSync, WriteStep::Close };
    for (const Op& op : ops) {
        for (WriteStep step : steps) {
            // passing is how many occurrences of the step go by before the kill. Four operations,
            // five steps and three values make 60 runs, each on freshly built folders.
            for (int passing = 0; passing < 3; ++passing) {
                SCOPED_TRACE(std::string(op.what) + " step " + std::to_string(int(step)) + " after "
                    + std::to_string(passing));
                QDir(path).removeRecursively();
                QDir(other).removeRecursively();
                QDir().mkpath(path);
                QDir().mkpath(other);
                // 甲 in 1, a free record 2 that held a deleted card, 移 in 3.
                CardFolder(path).add(kept);
                CardFolder(path).add(whole(QStringLiteral("删")));
                CardFolder(path).add(moved);
                CardFolder(path).free(2);
                // Replacing 3 moves 移 into the free number 2 and frees 3, so the operations start
                // with 1 and 2 in use.
                CardFolder(path).add(moved, 3);
                ASSERT_EQ(CardFolder(path).usedRecords(), (QList<int> { 1, 2 }));
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    // Armed after the fork, so the kill exists only in the child and the parent
                    // can read the folders normally.
                    killAtWriteStep(step, passing);
                    op.run();
                    ::_exit(0);
                }
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                // Only a regular exit is required, not a particular code: an operation with fewer
                // occurrences of the step runs to its end and leaves with 0.
                ASSERT_TRUE(WIFEXITED(status));
                // Cards from both folders go into one list, since a move cut short may leave a
                // card in both. The checks therefore ask whether a card is present, not how often.
                QList<CardRecord> all;
                for (const QString& f : { path, other })
                    CardFolder(f).forEachCard([&](int, const CardRecord& c) { all << c; });
                // A listed card must equal one of the four whole cards. An empty record, a mixture
                // of two cards or the deleted 删 would match none of them.
                for (const CardRecord& c : all)
                    EXPECT_TRUE(c == kept || c == moved || c == added || c == edited)
                        << "listed: \"" << c.text(Field::Name).toStdString() << '"';
                EXPECT_TRUE(all.contains(kept));
                // An edit may end with the old or the new version. For the other operations 移
                // itself must survive.
                EXPECT_TRUE(all.contains(moved) || (std::string(op.what) == "edit" && all.contains(edited)));
            }
        }
    }
}
