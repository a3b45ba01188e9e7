#include "maintenance/filecopy.h"
#include "platform/errors.h"
#include "store/cardfolder.h"
#include "store/cardfolders.h"
#include "tests/maintenance/treefixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora;
using test::readFile;
using test::treeContent;
using test::writeFile;

namespace {

class FileCopyTest : public ::testing::Test
{
protected:
    // The tree holds the kinds of entry a copy has to carry over: a file at the top, files in a
    // subfolder, a dot file and an empty folder. At the target only dst itself is made, so a test
    // that needs something there writes it first.
    void SetUp() override
    {
        src = dir.path() + QStringLiteral("/src/Cards");
        dst = dir.path() + QStringLiteral("/dst");
        writeFile(src + QStringLiteral("/card.Crd"), "root records");
        writeFile(src + QStringLiteral("/朋友/card.Crd"), QByteArray(6145 * 3, 'x'));
        writeFile(src + QStringLiteral("/朋友/card.Spc"), QByteArray(3, char(255)));
        writeFile(src + QStringLiteral("/朋友/.hidden"), "hidden too");
        // The empty folder adds nothing to fileCount(), but treeContent lists it as "空/", so a
        // copy that skipped it would fail the tree comparison.
        QDir().mkpath(src + QStringLiteral("/空"));
        QDir().mkpath(dst);
    }
    QStringList leftovers(const QString& root) const
    {
        QStringList out;
        // Temporary files are known by a name starting with ".~". treeContent ends a folder's key
        // with a slash, which makes its last section empty, so only files and links can match
        // here.
        for (const QString& rel : treeContent(root).keys())
            if (rel.section(u'/', -1).startsWith(QStringLiteral(".~")))
                out << rel;
        return out;
    }

    QTemporaryDir dir;
    QString src, dst;
};

} // namespace

TEST_F(FileCopyTest, CopiesATreeUnderItsOwnNameByteForByte)
{
    const CopyPlan plan = planCopy({ src }, dst);
    EXPECT_EQ(plan.fileCount(), 4);
    EXPECT_TRUE(plan.existingTargets().isEmpty());
    QList<int> done;
    CopyCallbacks cb;
    cb.progress = [&](int d, int total, const QString&) {
        EXPECT_EQ(total, 4);
        done << d;
        return true;
    };
    const CopyResult r = copyFiles(plan, cb);
    ASSERT_TRUE(r.ok()) << r.errorDescription.toStdString();
    EXPECT_EQ(r.copied, 4);
    // Five calls for four files: one before each file with the number done so far, beginning at 0,
    // and one with 4 at the end.
    EXPECT_EQ(done, (QList<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(treeContent(dst + QStringLiteral("/Cards")), treeContent(src));
    EXPECT_TRUE(leftovers(dst).isEmpty());
}

TEST_F(FileCopyTest, ReplaceQuestionAnswers)
{
    // Three existing targets in plan order: card.Crd, 朋友/.hidden, 朋友/card.Crd (card.Spc is new).
    struct Case
    {
        const char* name;
        QList<ReplaceAnswer> answers;
        int asked;
        CopyResult::Status status;
        QList<bool> replaced; // per existing target
    };
    using A = ReplaceAnswer;
    // Answers are used up in plan order. In the third case No keeps card.Crd, then YesToAll
    // replaces .hidden and also 朋友/card.Crd without asking, so two questions settle three targets.
    // In the last case the file replaced before the cancel stays replaced.
    const Case cases[] = {
        { "yes each", { A::Yes, A::Yes, A::Yes }, 3, CopyResult::Status::Done, { true, true, true } },
        { "no keeps", { A::No, A::Yes, A::No }, 3, CopyResult::Status::Done, { false, true, false } },
        { "yes to all stops asking", { A::No, A::YesToAll }, 2, CopyResult::Status::Done,
            { false, true, true } },
        { "cancel stops", { A::Yes, A::Cancel }, 2, CopyResult::Status::Cancelled, { true, false, false } },
    };
    const QStringList existing { QStringLiteral("card.Crd"), QStringLiteral("朋友/.hidden"),
        QStringLiteral("朋友/card.Crd") };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has replaced some of the old files, so the target is built anew.
        QDir(dst).removeRecursively();
        for (const QString& rel : existing)
            writeFile(dst + QStringLiteral("/Cards/") + rel, "old");
        writeFile(dst + QStringLiteral("/Cards/朋友/mine.txt"), "not in the source");
        const CopyPlan plan = planCopy({ src }, dst);
        EXPECT_EQ(plan.existingTargets().size(), 3);
        QStringList asked;
        // takeFirst() uses the list up, so it works on a copy of the const case.
        QList<ReplaceAnswer> answers = c.answers;
        CopyCallbacks cb;
        cb.askReplace = [&](const QString& target) {
            asked << target;
            return answers.takeFirst();
        };
        const CopyResult r = copyFiles(plan, cb);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(asked.size(), c.asked);
        for (int i = 0; i < existing.size(); ++i) {
            const QByteArray now = readFile(dst + QStringLiteral("/Cards/") + existing[i]);
            EXPECT_EQ(now == "old", !c.replaced[i]) << existing[i].toStdString();
            if (c.replaced[i]) {
                EXPECT_EQ(now, readFile(src + u'/' + existing[i]));
            }
        }
        // A merge never touches what the source does not hold.
        EXPECT_EQ(readFile(dst + QStringLiteral("/Cards/朋友/mine.txt")), "not in the source");
        EXPECT_TRUE(leftovers(dst).isEmpty());
    }
}

TEST_F(FileCopyTest, WithoutAQuestionEveryTargetIsReplaced)
{
    writeFile(dst + QStringLiteral("/Cards/card.Crd"), "old");
    // With no callbacks given there is nobody to ask, and an existing target is replaced, not
    // skipped.
    const CopyResult r = copyFiles(planCopy({ src }, dst));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(readFile(dst + QStringLiteral("/Cards/card.Crd")), "root records");
}

TEST_F(FileCopyTest, AReplacedFileIsANewFileNotTheOldOneRewritten)
{
    // A second name of the old file still sees the old bytes: the copy wrote a
    // new file and renamed it, so a copy broken off midway never leaves the old
    // file half overwritten.
    const QString target = dst + QStringLiteral("/Cards/朋友/card.Crd");
    writeFile(target, "old records");
    const QString second = dir.path() + QStringLiteral("/second-name");
    // A hard link gives the same file a second name. Writing into the old file would change what
    // both names show; renaming a new file over the target changes only the first.
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(second).constData()), 0);
    ASSERT_TRUE(copyFiles(planCopy({ src }, dst)).ok());
    EXPECT_EQ(readFile(target), readFile(src + QStringLiteral("/朋友/card.Crd")));
    EXPECT_EQ(readFile(second), "old records");
}

TEST_F(FileCopyTest, CancelInProgressKeepsWhatIsThereWhole)
{
    writeFile(dst + QStringLiteral("/Cards/朋友/card.Crd"), "old records");
    CopyCallbacks cb;
    // Returns true at 0 and 1 and false at 2, so card.Crd and 朋友/.hidden are copied and the copy
    // stops before 朋友/card.Crd, the third in plan order. That is why this file is the one checked
    // for its old bytes.
    cb.progress = [](int done, int, const QString&) { return done < 2; };
    const CopyResult r = copyFiles(planCopy({ src }, dst), cb);
    EXPECT_EQ(r.status, CopyResult::Status::Cancelled);
    EXPECT_EQ(r.copied, 2);
    EXPECT_EQ(readFile(dst + QStringLiteral("/Cards/朋友/card.Crd")), "old records");
    EXPECT_TRUE(leftovers(dst).isEmpty());
}

TEST_F(FileCopyTest, LinksAreCopiedAsLinksNeverFollowed)
{
    // A link to a folder outside, and a loop back to the tree's own top.
    writeFile(dir.path() + QStringLiteral("/outside/big"), "must not be copied");
    ASSERT_EQ(::symlink(QFile::encodeName(dir.path() + QStringLiteral("/outside")).constData(),
                  QFile::encodeName(src + QStringLiteral("/朋友/外面")).constData()),
        0);
    // The link text is relative, so it leads from 朋友 up to the top of whichever tree it stands in.
    // A walk that followed it would come back to the same folders again and again.
    ASSERT_EQ(::symlink("..", QFile::encodeName(src + QStringLiteral("/朋友/loop")).constData()), 0);
    const CopyPlan plan = planCopy({ src }, dst);
    // The four files and the two links: a link counts as one file, whatever it points to.
    EXPECT_EQ(plan.fileCount(), 6);
    const CopyResult r = copyFiles(plan);
    ASSERT_TRUE(r.ok());
    const QFileInfo outside(dst + QStringLiteral("/Cards/朋友/外面"));
    EXPECT_TRUE(outside.isSymLink());
    EXPECT_EQ(outside.symLinkTarget(), dir.path() + QStringLiteral("/outside"));
    EXPECT_TRUE(QFileInfo(dst + QStringLiteral("/Cards/朋友/loop")).isSymLink());
    // treeContent gives a link as its stored text, so this also shows that ".." was copied
    // unchanged and not turned into a full path.
    EXPECT_EQ(treeContent(dst + QStringLiteral("/Cards")), treeContent(src));
}

TEST_F(FileCopyTest, ATargetFolderThatIsALinkIsNotWrittenThrough)
{
    QDir().mkpath(dir.path() + QStringLiteral("/elsewhere"));
    QDir().mkpath(dst + QStringLiteral("/Cards"));
    ASSERT_EQ(::symlink(QFile::encodeName(dir.path() + QStringLiteral("/elsewhere")).constData(),
                  QFile::encodeName(dst + QStringLiteral("/Cards/朋友")).constData()),
        0);
    const CopyResult r = copyFiles(planCopy({ src }, dst));
    EXPECT_EQ(r.status, CopyResult::Status::Failed);
    EXPECT_EQ(r.failedPath, dst + QStringLiteral("/Cards/朋友"));
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/elsewhere")).isEmpty());
}

TEST_F(FileCopyTest, ADestinationInsideTheSourceIsRefused)
{
    // The second path does not exist yet and ends in a slash; it has to be refused all the same.
    for (const QString& inside : { src + QStringLiteral("/朋友"), src + QStringLiteral("/朋友/deeper/") }) {
        SCOPED_TRACE(inside.toStdString());
        try {
            planCopy({ src }, inside);
            ADD_FAILURE() << "no refusal";
        } catch (const FileError& e) {
            EXPECT_EQ(e.description(), QStringLiteral("目标文件夹是源文件夹的子文件夹。"));
        }
    }
    // The same folder reached through a link is inside too.
    const QString viaLink = dir.path() + QStringLiteral("/link-to-src");
    ASSERT_EQ(::symlink(QFile::encodeName(src).constData(), QFile::encodeName(viaLink).constData()), 0);
    // As text this path does not start with the source's path, so comparing the strings as given
    // would not be enough.
    EXPECT_THROW(planCopy({ src }, viaLink + QStringLiteral("/空")), FileError);
    // Beside it is fine, also with a name that merely begins the same.
    EXPECT_NO_THROW(planCopy({ src }, dir.path() + QStringLiteral("/src/Cards2")));
}

TEST_F(FileCopyTest, FailuresNameTheFirstFileAndTheReason)
{
    test::UnwritableFolder readOnly;
    const CopyResult r = copyFiles(planCopy({ src }, readOnly.path()));
    EXPECT_EQ(r.status, CopyResult::Status::Failed);
    EXPECT_EQ(r.errorDescription, QStringLiteral("拒绝访问。"));
    // The folder that refused to be written, not the user's own.
    EXPECT_EQ(r.failedPath, readOnly.path() + QStringLiteral("Cards"));
    EXPECT_EQ(r.copied, 0);

    // A folder where a file is to go: the rename fails and no temporary file stays.
    QDir().mkpath(dst + QStringLiteral("/Cards/朋友/card.Spc"));
    const CopyResult r2 = copyFiles(planCopy({ src }, dst));
    EXPECT_EQ(r2.status, CopyResult::Status::Failed);
    EXPECT_EQ(r2.failedPath, dst + QStringLiteral("/Cards/朋友/card.Spc"));
    EXPECT_FALSE(r2.errorDescription.isEmpty());
    EXPECT_TRUE(leftovers(dst).isEmpty());

    EXPECT_THROW(planCopy({ dir.path() + QStringLiteral("/nothing-here") }, dst), FileError);
}

namespace {

// A card folder in the source and the same folder, older, at the target, with
// one more file beside the two card files.
class CardPairCopyTest : public FileCopyTest
{
protected:
    // The tests below also call this inside their loops, so it has to bring both trees back to
    // this state from whatever the last round left. The base sets src and dst and writes its own
    // tree, which is then removed so that 朋友 with its three files is all there is.
    void SetUp() override
    {
        FileCopyTest::SetUp();
        QDir(src).removeRecursively();
        QDir(dst + QStringLiteral("/Cards")).removeRecursively();
        writeFile(src + QStringLiteral("/朋友/card.Crd"), "new records");
        writeFile(src + QStringLiteral("/朋友/card.Spc"), "new map");
        writeFile(src + QStringLiteral("/朋友/notes.txt"), "new notes");
        writeFile(target(QStringLiteral("card.Crd")), "old records");
        writeFile(target(QStringLiteral("card.Spc")), "old map");
        writeFile(target(QStringLiteral("notes.txt")), "old notes");
    }
    QString target(const QString& name) const { return dst + QStringLiteral("/Cards/朋友/") + name; }
    // The two card files as they are now, "<missing>" for one that is not there.
    QByteArray records() const { return readFile(target(QStringLiteral("card.Crd"))); }
    QByteArray slotMap() const { return readFile(target(QStringLiteral("card.Spc"))); }
};

} // namespace

// One answer decides for both files. No must not fill in a missing half either: with only the old
// map there, card.Crd stays missing, because new records would otherwise stand beside an old map.
TEST_F(CardPairCopyTest, OneQuestionCoversBothFilesOfACardFolder)
{
    using A = ReplaceAnswer;
    struct Case
    {
        const char* name;
        const char* missingAtTarget; // nullptr: both card files are there
        QList<ReplaceAnswer> answers; // for the card folder, then notes.txt
        QByteArray records, slotMap, notes;
    };
    // The two answers differ in most cases, which shows that the one for the card folder does not
    // carry over to notes.txt.
    const Case cases[] = {
        { "no, then yes for the next file", nullptr, { A::No, A::Yes }, "old records", "old map",
            "new notes" },
        { "yes, then no for the next file", nullptr, { A::Yes, A::No }, "new records", "new map",
            "old notes" },
        { "no with only the map there", "card.Crd", { A::No, A::Yes }, "<missing>", "old map", "new notes" },
        { "no with only the records there", "card.Spc", { A::No, A::No }, "old records", "<missing>",
            "old notes" },
        { "yes with only the records there", "card.Spc", { A::Yes, A::No }, "new records", "new map",
            "old notes" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.missingAtTarget)
            QFile::remove(target(QString::fromUtf8(c.missingAtTarget)));
        QStringList asked;
        QList<ReplaceAnswer> answers = c.answers;
        CopyCallbacks cb;
        cb.askReplace = [&](const QString& t) {
            asked << t;
            // A question too many gets Cancel instead of a takeFirst() on an empty list, so it
            // shows up as a failed expectation and not as a crash.
            return answers.isEmpty() ? ReplaceAnswer::Cancel : answers.takeFirst();
        };
        const CopyResult r = copyFiles(planCopy({ src }, dst), cb);
        EXPECT_TRUE(r.ok());
        // The card folder is named by its record file, also when only the map is there.
        EXPECT_EQ(
            asked, (QStringList { target(QStringLiteral("card.Crd")), target(QStringLiteral("notes.txt")) }));
        EXPECT_EQ(records(), c.records);
        EXPECT_EQ(slotMap(), c.slotMap);
        EXPECT_EQ(readFile(target(QStringLiteral("notes.txt"))), c.notes);
        EXPECT_TRUE(leftovers(dst).isEmpty());
    }
}

// Seven targets exist but five questions come: 同事.SPC goes with 同事.crd, although the extensions
// differ in case, and card.Spc goes with card.Crd. 单/card.crd has no map in the source and is
// asked about alone, as are the notes and the photo.
TEST_F(CardPairCopyTest, OtherFilesAreStillAskedOneByOne)
{
    // A folder whose source holds only the records, an older layout's pair in
    // the Cards directory itself, and two files beside a card folder's pair.
    writeFile(src + QStringLiteral("/单/card.crd"), "records without a map");
    writeFile(src + QStringLiteral("/同事.crd"), "old layout records");
    writeFile(src + QStringLiteral("/同事.SPC"), "old layout map");
    writeFile(src + QStringLiteral("/朋友/photo.jpg"), "new photo");
    const QString cards = dst + QStringLiteral("/Cards/");
    for (const char* rel : { "单/card.crd", "同事.crd", "同事.SPC", "朋友/photo.jpg" })
        writeFile(cards + QString::fromUtf8(rel), "old");
    QStringList asked;
    CopyCallbacks cb;
    cb.askReplace = [&](const QString& t) {
        asked << t;
        return ReplaceAnswer::Yes;
    };
    const CopyResult r = copyFiles(planCopy({ src }, dst), cb);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(asked,
        (QStringList { cards + QStringLiteral("单/card.crd"), cards + QStringLiteral("同事.crd"),
            target(QStringLiteral("card.Crd")), target(QStringLiteral("notes.txt")),
            target(QStringLiteral("photo.jpg")) }));
    EXPECT_EQ(treeContent(cards), treeContent(src));
}

TEST_F(CardPairCopyTest, ACancelBetweenTheTwoFilesLeavesBothAsTheyWere)
{
    for (const bool folderExists : { true, false }) {
        SCOPED_TRACE(folderExists ? "replacing" : "new folder");
        SetUp();
        if (!folderExists)
            QDir(dst + QStringLiteral("/Cards")).removeRecursively();
        const auto before = treeContent(dst);
        CopyCallbacks cb;
        // Refuses at card.Spc, when card.Crd has already had its turn. Neither may show at the
        // target: the pair counts only once both files are in place, hence copied is 0 and not 1.
        cb.progress = [](int, int, const QString& name) { return name != QStringLiteral("card.Spc"); };
        const CopyResult r = copyFiles(planCopy({ src }, dst), cb);
        EXPECT_EQ(r.status, CopyResult::Status::Cancelled);
        EXPECT_EQ(r.copied, 0);
        EXPECT_EQ(records(), folderExists ? "old records" : "<missing>");
        EXPECT_EQ(slotMap(), folderExists ? "old map" : "<missing>");
        EXPECT_TRUE(leftovers(dst).isEmpty());
        // The whole tree is compared only when Cards was there before; for a new folder the checks
        // above cover the files.
        if (folderExists) {
            EXPECT_EQ(treeContent(dst), before);
        }
    }
}

TEST_F(CardPairCopyTest, AFailedSecondFilePutsTheFirstBack)
{
    for (const bool recordsExist : { true, false }) {
        SCOPED_TRACE(recordsExist ? "records replaced" : "records new");
        SetUp();
        if (!recordsExist)
            QFile::remove(target(QStringLiteral("card.Crd")));
        // A folder holds the slot map's name: its rename fails after the records' one.
        QFile::remove(target(QStringLiteral("card.Spc")));
        writeFile(target(QStringLiteral("card.Spc/inside")), "a folder");
        const CopyResult r = copyFiles(planCopy({ src }, dst));
        EXPECT_EQ(r.status, CopyResult::Status::Failed);
        EXPECT_EQ(r.failedPath, target(QStringLiteral("card.Spc")));
        EXPECT_FALSE(r.errorDescription.isEmpty());
        EXPECT_EQ(records(), recordsExist ? "old records" : "<missing>");
        EXPECT_EQ(readFile(target(QStringLiteral("card.Spc/inside"))), "a folder");
        EXPECT_FALSE(r.written.contains(target(QStringLiteral("card.Crd"))));
        EXPECT_TRUE(leftovers(dst).isEmpty());
    }
}

TEST_F(FileCopyTest, ADiskThatFillsIsNamedAsSuchWithTheTargetFile)
{
    failCopyWrites(ENOSPC, 100);
    const CopyResult r = copyFiles(planCopy({ src }, dst));
    failCopyWrites(0);
    EXPECT_EQ(r.status, CopyResult::Status::Failed);
    EXPECT_EQ(r.errorDescription, QStringLiteral("磁盘空间不足。"));
    // The first file longer than what the disk takes.
    EXPECT_EQ(r.failedPath, dst + QStringLiteral("/Cards/朋友/card.Crd"));
    EXPECT_TRUE(leftovers(dst).isEmpty());
}

// Names are copied by their bytes: "\" is a character of a name, and a name
// that is not UTF-8 (code page 936 bytes of an older version) arrives unchanged.
TEST_F(FileCopyTest, NamesAreCopiedAsTheyAre)
{
    const QByteArray gbk = QByteArray("\xc5\xf3\xd3\xd1"); // 朋友 in code page 936
    const QByteArray from = QFile::encodeName(src);
    ASSERT_EQ(::mkdir((from + '/' + gbk).constData(), 0700), 0);
    writeFile(src + QStringLiteral("/A\\B/card.Crd"), "backslash");
    writeFile(QFile::decodeName(from + '/' + gbk) + QStringLiteral("/x"), "unused");
    const int fd = ::open((from + '/' + gbk + "/card.Crd").constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "gbk", 3), 3);
    ::close(fd);
    const CopyResult r = copyFiles(planCopy({ src }, dst));
    ASSERT_TRUE(r.ok()) << r.errorDescription.toStdString();
    EXPECT_EQ(readFile(dst + QStringLiteral("/Cards/A\\B/card.Crd")), "backslash");
    EXPECT_FALSE(QFile::exists(dst + QStringLiteral("/Cards/B")));
    struct stat st;
    EXPECT_EQ(::stat((QFile::encodeName(dst) + "/Cards/" + gbk + "/card.Crd").constData(), &st), 0);
    EXPECT_EQ(st.st_size, 3);
}

// A big file goes in pieces: a cancel between two leaves the target as it
// was, and the holes of a sparse file stay holes.
TEST_F(FileCopyTest, BigFilesGoInPiecesAndKeepTheirHoles)
{
    const QString big = src + QStringLiteral("/朋友/big.bin");
    constexpr qint64 Size = qint64(64) << 20;
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("start");
        f.seek(Size / 2);
        f.write(QByteArray(3 << 20, 'm'));
        f.resize(Size);
    }
    writeFile(dst + QStringLiteral("/Cards/朋友/big.bin"), "older");
    int pieces = 0;
    CopyCallbacks cancelling;
    cancelling.piece = [&](qint64 done, qint64 size) {
        EXPECT_EQ(size, Size);
        EXPECT_LT(done, size);
        return ++pieces < 2;
    };
    const CopyResult cancelled = copyFiles(planCopy({ src }, dst), cancelling);
    EXPECT_EQ(cancelled.status, CopyResult::Status::Cancelled);
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(readFile(dst + QStringLiteral("/Cards/朋友/big.bin")), "older");
    EXPECT_TRUE(leftovers(dst).isEmpty());

    quint64 written = 0;
    CopyCallbacks summing;
    summing.copied = [&](const CopyItem& item, quint64 sum) {
        if (item.target.endsWith(QStringLiteral("big.bin")))
            written = sum;
    };
    ASSERT_TRUE(copyFiles(planCopy({ src }, dst), summing).ok());
    const QString copy = dst + QStringLiteral("/Cards/朋友/big.bin");
    EXPECT_EQ(readFile(copy), readFile(big));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
    EXPECT_EQ(st.st_size, Size);
    EXPECT_LT(qint64(st.st_blocks) * 512, qint64(8) << 20);
    EXPECT_EQ(std::optional<quint64>(written), fileChecksum(QFile::encodeName(big)));
}

// A kill between the two renames of a card folder's pair leaves a note; the
// repair finishes the pair (both files of the copy), and removes every
// temporary file a kill left, also in a copy cut short before any rename.
TEST_F(FileCopyTest, AKilledPairReplacementIsFinishedByTheRepair)
{
    writeFile(dst + QStringLiteral("/Cards/朋友/card.Crd"), "old records");
    writeFile(dst + QStringLiteral("/Cards/朋友/card.Spc"), "old map");
    writeFile(dst + QStringLiteral("/Cards/朋友/.~card.Crd.left.tmp"), "from an earlier kill");
    const QString root = dst + QStringLiteral("/Cards");
    const pid_t child = ::fork();
    if (child == 0) {
        const CopyMark mark(root);
        killBeforeSecondRename(0);
        copyFiles(planCopy({ src }, dst));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 137);
    // The kill left the copy's records beside the old map.
    EXPECT_EQ(readFile(dst + QStringLiteral("/Cards/朋友/card.Crd")), QByteArray(6145 * 3, 'x'));
    EXPECT_EQ(readFile(dst + QStringLiteral("/Cards/朋友/card.Spc")), "old map");
    EXPECT_TRUE(repairInterruptedCopy(root));
    EXPECT_EQ(readFile(dst + QStringLiteral("/Cards/朋友/card.Spc")), QByteArray(3, char(255)));
    EXPECT_TRUE(leftovers(dst).isEmpty()) << leftovers(dst).join(u' ').toStdString();
    // Done once: without the mark nothing is walked again.
    EXPECT_FALSE(repairInterruptedCopy(root));
}

TEST_F(FileCopyTest, ARepairRollsBackAPairWhoseFirstRenameNeverHappened)
{
    const QString folder = dst + QStringLiteral("/Cards/朋友/");
    writeFile(folder + QStringLiteral("card.Crd"), "old records");
    writeFile(folder + QStringLiteral("card.Spc"), "old map");
    writeFile(folder + QStringLiteral(".~card.Crd.a.tmp"), "new records");
    writeFile(folder + QStringLiteral(".~card.Spc.b.tmp"), "new map");
    // A whole note whose first rename had not happened, and a note cut short.
    for (const char* note :
        { ".~card.Crd.a.tmp\ncard.Crd\n.~card.Spc.b.tmp\ncard.Spc\nend\n", ".~card.Crd.a.tm" }) {
        writeFile(folder + QStringLiteral(".~pair-replace"), note);
        writeFile(dst + QStringLiteral("/Cards/") + copyMarkName(), "");
        EXPECT_TRUE(repairInterruptedCopy(dst + QStringLiteral("/Cards")));
        EXPECT_EQ(readFile(folder + QStringLiteral("card.Crd")), "old records");
        EXPECT_EQ(readFile(folder + QStringLiteral("card.Spc")), "old map");
        EXPECT_TRUE(leftovers(dst).isEmpty());
    }
}

// The first half of a pair went in before the kill and the second cannot be
// put in place now: the new slot map is kept, and the next repair, with the
// obstacle gone, finishes the pair.
TEST_F(FileCopyTest, ARepairThatCannotFinishAPairKeepsItsSecondHalf)
{
    const QString folder = dst + QStringLiteral("/Cards/朋友/");
    writeFile(folder + QStringLiteral("card.Crd"), "new records");
    writeFile(folder + QStringLiteral(".~card.Spc.b.tmp"), "new map");
    writeFile(folder + QStringLiteral("card.Spc/blocker"), "a directory where the map goes");
    writeFile(folder + QStringLiteral(".~pair-replace"),
        ".~card.Crd.a.tmp\ncard.Crd\n.~card.Spc.b.tmp\ncard.Spc\nend\n");
    writeFile(dst + QStringLiteral("/Cards/") + copyMarkName(), "");
    repairInterruptedCopy(dst + QStringLiteral("/Cards"));
    EXPECT_EQ(readFile(folder + QStringLiteral(".~card.Spc.b.tmp")), "new map");

    ASSERT_TRUE(QDir(folder + QStringLiteral("card.Spc")).removeRecursively());
    EXPECT_TRUE(repairInterruptedCopy(dst + QStringLiteral("/Cards")));
    EXPECT_EQ(readFile(folder + QStringLiteral("card.Crd")), "new records");
    EXPECT_EQ(readFile(folder + QStringLiteral("card.Spc")), "new map");
    EXPECT_TRUE(leftovers(dst).isEmpty());
}

// A card moved out of a folder not copied yet into one copied already is
// in the backup all the same: a pair that changed after its copy is copied
// again, a folder that had no cards when it was planned is looked at again.
TEST(LiveCopyTest, ACardMovedWhileTheStoreIsCopiedIsInTheCopy)
{
    for (const bool earlyHasCards : { true, false }) {
        SCOPED_TRACE(earlyHasCards ? "into a folder with cards" : "into an empty folder");
        QTemporaryDir dir;
        const QString cards = dir.path() + QStringLiteral("/Cards/");
        QDir(dir.path()).removeRecursively();
        const QString early = cards + QStringLiteral("a/"), late = cards + QStringLiteral("b/");
        QDir().mkpath(early);
        QDir().mkpath(late);
        CardRecord card;
        card.setText(Field::Name, QStringLiteral("张三"));
        CardFolder(late).add(card);
        if (earlyHasCards)
            CardFolder(early).add(card);
        CopyPlan plan = planCopy({ cards }, dir.path() + QStringLiteral("/backup"));
        plan.liveSources = true;
        QDir().mkpath(dir.path() + QStringLiteral("/backup"));
        CopyCallbacks cb;
        bool moved = false;
        cb.progress = [&](int done, int, const QString&) {
            // Once a/ is copied and before b/ is.
            if (done == (earlyHasCards ? 2 : 0) && !moved) {
                moved = true;
                moveCard(1, late, early);
            }
            return true;
        };
        ASSERT_TRUE(copyFiles(plan, cb).ok());
        ASSERT_TRUE(moved);
        const QString copy = dir.path() + QStringLiteral("/backup/Cards/");
        const int inEarly = int(CardFolder(copy + QStringLiteral("a/")).usedRecords().size());
        const int inLate = int(CardFolder(copy + QStringLiteral("b/")).usedRecords().size());
        EXPECT_EQ(inEarly + inLate, earlyHasCards ? 2 : 1);
        EXPECT_EQ(inLate, 0);
        QDir(dir.path()).removeRecursively();
    }
}

// What a copy leaves while it runs (or a kill leaves) is never copied along.
TEST_F(FileCopyTest, TheCopysOwnLeftoversAreNotCopied)
{
    for (const char* name : { "/.~copy-unfinished", "/朋友/.~pair-replace", "/朋友/.~card.Crd.k3.tmp" })
        writeFile(src + QString::fromUtf8(name), "left by a copy");
    const CopyResult r = copyFiles(planCopy({ src }, dst));
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(leftovers(dst).isEmpty()) << leftovers(dst).join(u' ').toStdString();
    EXPECT_EQ(readFile(dst + QStringLiteral("/Cards/朋友/.hidden")), "hidden too");
}
