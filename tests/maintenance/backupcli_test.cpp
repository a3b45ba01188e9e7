/*
 * Runs the backup, restore and verify commands inside the test process against throwaway
 * installations and checks exit codes, messages and the files left behind. A typical test builds a
 * store under install, backs it up into target, changes one side, runs a second command through
 * the cli helper and compares whole folder trees. The later tests follow card UIDs, which lie
 * outside Cards, through a backup to another machine. There the order matters, as making an
 * AnotherMachine moves the folder where UIDs are kept.
 */
#include "cli/cli.h"
#include "tests/maintenance/anothermachine.h"
#include "tests/maintenance/treefixture.h"
#include "tests/support/testenv.h"

#include "platform/paths.h"
#include "store/cardfolder.h"
#include "store/cardfolders.h"
#include "store/carduids.h"
#include "store/oldlayout.h"

#include <QBuffer>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velmora;
using test::readFile;
using test::treeContent;
using test::writeFile;

namespace {

struct Result
{
    int code;
    QString out;
    QString err;
};

class BackupCliTest : public ::testing::Test
{
protected:
    // A card folder is a pair of files: card.Crd with 6145 bytes a card and card.Spc with one byte
    // a card, here for two cards. The root folder gets an empty card.Crd and no card.Spc, so a
    // backup of this store copies three files, and tests that restore the root folder complete the
    // pair first.
    void SetUp() override
    {
        writeFile(install.cardsPath() + QStringLiteral("朋友/card.Crd"), QByteArray(6145 * 2, 'a'));
        writeFile(install.cardsPath() + QStringLiteral("朋友/card.Spc"), QByteArray(2, char(255)));
        writeFile(install.cardsPath() + QStringLiteral("card.Crd"), QByteArray());
    }
    Result cli(const QStringList& args) { return cli(args, install.appPath()); }
    Result cli(const QStringList& args, const QString& home)
    {
        // none backs the standard input, which is therefore open but at its end from the start.
        // The output buffers write straight into the byte arrays, which are read after the run.
        QByteArray outBytes, errBytes, none;
        QBuffer in(&none), out(&outBytes), err(&errBytes);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int code
            = cli::run(QStringList { QStringLiteral("--home"), home } + args, QString(), &in, &out, &err);
        return { code, QString::fromUtf8(outBytes), QString::fromUtf8(errBytes) };
    }
    test::TempInstall install;
    QTemporaryDir target;
};

} // namespace

TEST_F(BackupCliTest, BackupThenAgainOnlyWithReplace)
{
    const Result first = cli({ QStringLiteral("backup"), target.path() });
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(target.path() + QStringLiteral("/Cards/朋友/card.Crd\n")));
    EXPECT_TRUE(first.out.endsWith(QStringLiteral("已复制 3 个文件\n"))) << first.out.toStdString();
    EXPECT_EQ(treeContent(target.path() + QStringLiteral("/Cards")), treeContent(install.cardsPath()));

    // Without --replace: nothing copied, the files it would replace listed.
    writeFile(install.cardsPath() + QStringLiteral("朋友/card.Spc"), QByteArray(2, char(0)));
    // A new folder beside the changed file: it conflicts with nothing, yet must not be copied
    // either, as the command refuses the whole run before it writes.
    writeFile(install.cardsPath() + QStringLiteral("新/card.Crd"), "new");
    const Result second = cli({ QStringLiteral("backup"), target.path() });
    EXPECT_EQ(second.code, 1);
    EXPECT_TRUE(second.out.isEmpty());
    EXPECT_TRUE(second.err.contains(target.path() + QStringLiteral("/Cards/朋友/card.Spc")))
        << second.err.toStdString();
    EXPECT_FALSE(QFile::exists(target.path() + QStringLiteral("/Cards/新")));
    EXPECT_EQ(readFile(target.path() + QStringLiteral("/Cards/朋友/card.Spc")), QByteArray(2, char(255)));

    const Result third = cli({ QStringLiteral("backup"), target.path(), QStringLiteral("--replace") });
    EXPECT_EQ(third.code, 0) << third.err.toStdString();
    EXPECT_EQ(treeContent(target.path() + QStringLiteral("/Cards")), treeContent(install.cardsPath()));
}

TEST_F(BackupCliTest, RestoreMergesIntoTheCardsDirectory)
{
    // A backup written by hand, without a manifest; restore takes it all the same.
    const QString backup = target.path() + QStringLiteral("/Cards/");
    writeFile(backup + QStringLiteral("朋友/card.Crd"), "from the backup");
    writeFile(backup + QStringLiteral("朋友/card.Spc"), "map from the backup");
    writeFile(backup + QStringLiteral("客户/card.Crd"), "customers");
    writeFile(backup + QStringLiteral("客户/card.Spc"), "customers' map");
    // Lies only in the store and has to survive --replace, which overwrites files of the same name
    // and leaves the others.
    writeFile(install.cardsPath() + QStringLiteral("朋友/notes.txt"), "only in the store");
    const Result refused = cli({ QStringLiteral("restore"), backup });
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(install.cardsPath() + QStringLiteral("朋友/card.Crd")));
    // 客户 would not overwrite anything, but the conflict in 朋友 stops the whole restore.
    EXPECT_FALSE(QFile::exists(install.cardsPath() + QStringLiteral("客户")));

    const Result r = cli({ QStringLiteral("restore"), backup, QStringLiteral("--replace") });
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("朋友/card.Crd")), "from the backup");
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("客户/card.Crd")), "customers");
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("朋友/card.Spc")), "map from the backup");
    // What the backup lacks stays.
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("朋友/notes.txt")), "only in the store");
}

TEST_F(BackupCliTest, FailuresExitNonZero)
{
    struct Case
    {
        QStringList args;
        const char* inErr;
    };
    test::UnwritableFolder readOnly;
    // Each row pairs arguments with a phrase the error text must hold, so a failure for another
    // reason does not pass. The row with --keep 2 is wrong usage because --dated is absent;
    // together with --dated the same option is accepted further down.
    const Case cases[] = {
        { { QStringLiteral("backup") }, "用法" },
        { { QStringLiteral("backup"), target.path() + QStringLiteral("/none/deeper") }, "不是文件夹" },
        { { QStringLiteral("backup"), install.appPath() }, "不能把名片备份到名片目录（Cards）所在的文件夹" },
        { { QStringLiteral("backup"), target.path(), QStringLiteral("--keep"), QStringLiteral("2") },
            "用法" },
        { { QStringLiteral("verify"), target.path() }, "没有备份清单" },
        { { QStringLiteral("backup"), install.cardsPath() + QStringLiteral("朋友") }, "Cards" },
        { { QStringLiteral("backup"), readOnly.path() }, "拒绝访问。" },
        { { QStringLiteral("restore"), target.path(), QStringLiteral("extra") }, "用法" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Result r = cli(c.args);
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.inErr))) << r.err.toStdString();
    }
}

// A link or a file where the backup makes a folder is named as what it is,
// not as "the file exists", and nothing is written through the link.
TEST_F(BackupCliTest, ALinkOrAFileInTheWayIsNamedAsSuch)
{
    // The link's target exists and can be written to, so a backup that followed the link would
    // succeed and leave files here. The check after the loop relies on that.
    const QString elsewhere = target.path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    struct Case
    {
        const char* name;
        bool link;
        const char* inErr;
    };
    const Case cases[] = {
        { "linked", true, "这里是一个链接" },
        { "file", false, "这里已有一个同名的文件，不是文件夹。" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a folder of its own, so what one puts at Cards is not in the way of the
        // next.
        const QString dir = target.path() + u'/' + QString::fromUtf8(c.name);
        ASSERT_TRUE(QDir().mkpath(dir));
        if (c.link)
            ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(),
                          QFile::encodeName(dir + QStringLiteral("/Cards")).constData()),
                0);
        else
            writeFile(dir + QStringLiteral("/Cards"), "a file");
        const Result r = cli({ QStringLiteral("backup"), dir });
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.inErr))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(dir + QStringLiteral("/Cards"))) << r.err.toStdString();
    }
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

namespace {

// Contents for a card.Crd of n cards at 6145 bytes each, so records(3, 'n') is 18435 bytes. The
// letter only tells one source from another.
QByteArray records(int n, char fill)
{
    return QByteArray(6145 * n, fill);
}

} // namespace

// A backup holds the root folder's cards and the photos; a restore into an
// empty installation brings both back.
TEST_F(BackupCliTest, TheRootFoldersCardsAndThePhotosComeBack)
{
    // Replaces the empty card.Crd of SetUp by a pair of one card.
    writeFile(install.cardsPath() + QStringLiteral("card.Crd"), records(1, 'r'));
    writeFile(install.cardsPath() + QStringLiteral("card.Spc"), QByteArray(1, char(255)));
    writeFile(install.appPath() + QStringLiteral("Photos/李明.jpg"), "picture");
    ASSERT_EQ(cli({ QStringLiteral("backup"), target.path() }).code, 0);
    EXPECT_EQ(readFile(target.path() + QStringLiteral("/Photos/李明.jpg")), "picture");

    test::TempInstall fresh;
    QByteArray outBytes, errBytes, none;
    QBuffer in(&none), out(&outBytes), err(&errBytes);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    // Only the Cards folder is named, yet the photos beside it in the backup come back too.
    const int code = cli::run({ QStringLiteral("--home"), fresh.appPath(), QStringLiteral("restore"),
                                  target.path() + QStringLiteral("/Cards") },
        QString(), &in, &out, &err);
    EXPECT_EQ(code, 0) << errBytes.toStdString();
    EXPECT_EQ(readFile(fresh.cardsPath() + QStringLiteral("card.Crd")), records(1, 'r'));
    EXPECT_EQ(readFile(fresh.cardsPath() + QStringLiteral("card.Spc")), QByteArray(1, char(255)));
    EXPECT_EQ(readFile(fresh.appPath() + QStringLiteral("Photos/李明.jpg")), "picture");
    EXPECT_EQ(treeContent(fresh.cardsPath()), treeContent(install.cardsPath()));
}

// Before a restore replaces a card folder's files, the store's Cards and
// Photos go into a private snapshot in the data folder, named on standard output.
TEST_F(BackupCliTest, ARestoreThatReplacesKeepsTheStoreInASafetySnapshot)
{
    // Restore takes a folder's two files together, so the root card.Crd from SetUp needs its
    // card.Spc, empty like it.
    writeFile(install.cardsPath() + QStringLiteral("card.Spc"), QByteArray());
    ASSERT_EQ(cli({ QStringLiteral("backup"), target.path() }).code, 0);
    // Cards added since the backup.
    writeFile(install.cardsPath() + QStringLiteral("朋友/card.Crd"), records(3, 'n'));
    writeFile(install.cardsPath() + QStringLiteral("朋友/card.Spc"), QByteArray(3, char(255)));
    // Taken with three cards in 朋友, one more than the backup has. The snapshot has to match this
    // state, and the store afterwards has to be back at two.
    const auto before = treeContent(install.cardsPath());
    const Result r = cli({ QStringLiteral("restore"), target.path(), QStringLiteral("--replace") });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString marker = QStringLiteral("恢复前的名片已保存在：");
    const qsizetype at = r.out.indexOf(marker);
    ASSERT_GE(at, 0) << r.out.toStdString();
    // The path runs from the marker to the end of its line and ends in a slash, which is why Cards
    // is added without one.
    const QString snapshot = r.out.mid(at + marker.size()).section(u'\n', 0, 0);
    EXPECT_TRUE(snapshot.startsWith(install.appPath() + QStringLiteral("restore-safety/")))
        << snapshot.toStdString();
    EXPECT_EQ(treeContent(snapshot + QStringLiteral("Cards")), before);
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("朋友/card.Spc")), QByteArray(2, char(255)));
    for (const QString& p : { install.appPath() + QStringLiteral("restore-safety"), snapshot,
             snapshot + QStringLiteral("Cards/朋友/card.Crd") }) {
        SCOPED_TRACE(p.toStdString());
        // A bit mask: the result is 0 only if neither the group nor others may read and others may
        // not write.
        EXPECT_EQ(QFileInfo(p).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    }
    // Each restore that replaces makes a snapshot of its own.
    const Result again = cli({ QStringLiteral("restore"), target.path(), QStringLiteral("--replace") });
    EXPECT_EQ(QDir(install.appPath() + QStringLiteral("restore-safety"))
                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                  .size(),
        2);
    EXPECT_TRUE(again.out.contains(marker));
}

// A card folder's two files come back together or not at all.
TEST_F(BackupCliTest, AHalfPairInTheBackupIsRefusedAndNamed)
{
    const QString backup = target.path() + QStringLiteral("/Cards/");
    writeFile(backup + QStringLiteral("朋友/card.Spc"), QByteArray(1, char(0)));
    // A named pipe stands where card.Crd should be. It is no regular file, so the backup's 朋友
    // holds just a card.Spc, and a plain open for reading would block until a writer came.
    ASSERT_EQ(::mkfifo(QFile::encodeName(backup + QStringLiteral("朋友/card.Crd")).constData(), 0600), 0);
    writeFile(backup + QStringLiteral("客户/card.Crd"), records(1, 'c'));
    writeFile(backup + QStringLiteral("客户/card.Spc"), QByteArray(1, char(255)));
    const auto friends = treeContent(install.cardsPath() + QStringLiteral("朋友"));
    // --replace rules out the files already in 朋友 as the reason for the refusal. The whole pair in
    // 客户 is still restored, so exit code 1 here does not mean that nothing was written.
    const Result r = cli({ QStringLiteral("restore"), backup, QStringLiteral("--replace") });
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(install.cardsPath() + QStringLiteral("朋友/card.Spc"))) << r.err.toStdString();
    EXPECT_EQ(treeContent(install.cardsPath() + QStringLiteral("朋友")), friends);
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("客户/card.Crd")), records(1, 'c'));
}

TEST_F(BackupCliTest, ARestoreFromWhatIsNoBackupIsRefused)
{
    QDir().mkpath(target.path() + QStringLiteral("/empty/Cards"));
    QDir().mkpath(target.path() + QStringLiteral("/nothing"));
    writeFile(target.path() + QStringLiteral("/single/card.Crd"), records(1, 'a'));
    writeFile(target.path() + QStringLiteral("/single/card.Spc"), QByteArray(1, char(255)));
    const auto before = treeContent(install.cardsPath());
    // An empty Cards, a folder without Cards, a loose pair outside a Cards folder, the store's own
    // Cards and a folder inside it. --replace is given so that only the source can be the reason
    // for refusal.
    for (const QString& folder : { target.path() + QStringLiteral("/empty/Cards"),
             target.path() + QStringLiteral("/nothing"), target.path() + QStringLiteral("/single"),
             install.cardsPath(), install.cardsPath() + QStringLiteral("朋友") }) {
        SCOPED_TRACE(folder.toStdString());
        const Result r = cli({ QStringLiteral("restore"), folder, QStringLiteral("--replace") });
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("这不是名片备份"))) << r.err.toStdString();
    }
    EXPECT_EQ(treeContent(install.cardsPath()), before);
    // The refusal comes before the safety snapshot, so a wrong source leaves no copy behind.
    EXPECT_FALSE(QFile::exists(install.appPath() + QStringLiteral("restore-safety")));
}

// Names of code page 936 bytes come back as they are; the start renames them.
TEST_F(BackupCliTest, ARestoreCopiesNamesThatAreNotUtf8)
{
    const QByteArray gbk = QByteArray("\xbf\xcd\xbb\xa7"); // 客户 in code page 936
    const QByteArray backup = QFile::encodeName(target.path()) + "/Cards/";
    ASSERT_TRUE(QDir().mkpath(target.path() + QStringLiteral("/Cards")));
    // The four bytes of the name are not valid UTF-8, so a QString path could not carry them; the
    // folder and its files are made with system calls on raw bytes.
    ASSERT_EQ(::mkdir((backup + gbk).constData(), 0700), 0);
    for (const char* name : { "/card.Crd", "/card.Spc" }) {
        const int fd = ::open((backup + gbk + name).constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "\xff", 1), 1);
        ::close(fd);
    }
    const Result r = cli({ QStringLiteral("restore"), target.path() + QStringLiteral("/Cards") });
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("已复制 2 个文件"))) << r.out.toStdString();
    struct stat st;
    // Looks for the unchanged bytes in the store, again by a raw path, before the conversion below
    // makes the folder reachable as 客户.
    EXPECT_EQ(::stat((QFile::encodeName(install.cardsPath()) + gbk + "/card.Crd").constData(), &st), 0);
    convertOldCardFiles(install.cardsPath());
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("客户/card.Spc")), "\xff");
}

TEST_F(BackupCliTest, DatedBackupsNeverReplaceAnOlderOneAndKeepTheNewest)
{
    const QString dir = target.path() + QStringLiteral("/daily");
    QStringList made;
    // Three runs with --keep 2: the third adds a folder and the oldest goes, so two are left.
    for (int i = 0; i < 3; ++i) {
        const Result r = cli({ QStringLiteral("backup"), dir, QStringLiteral("--dated"),
            QStringLiteral("--keep"), QStringLiteral("2") });
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    const QStringList left = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();
    for (const QString& name : left) {
        SCOPED_TRACE(name.toStdString());
        // A name is a date, an underscore, six digits and an optional number such as _2, which
        // leaves room for runs that fall in the same second.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(_\\d+)?$"))
                        .match(name)
                        .hasMatch());
        EXPECT_EQ(
            treeContent(dir + u'/' + name + QStringLiteral("/Cards")), treeContent(install.cardsPath()));
        EXPECT_EQ(cli({ QStringLiteral("verify"), dir + u'/' + name }).out, QStringLiteral("完好\n"));
    }
    // The first run made this folder, and group and others must not be able to read it.
    EXPECT_EQ(QFileInfo(dir).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(BackupCliTest, VerifyNamesEachDamagedOrMissingFileAndRestoreRefusesThem)
{
    ASSERT_EQ(cli({ QStringLiteral("backup"), target.path() }).code, 0);
    // verify takes the Cards folder as well as the folder above it, which the damaged case below
    // is given.
    const Result good = cli({ QStringLiteral("verify"), target.path() + QStringLiteral("/Cards") });
    EXPECT_EQ(good.code, 0);
    EXPECT_EQ(good.out, QStringLiteral("完好\n"));

    // Same length as before, two bytes, so a comparison of sizes would miss the change. Removing
    // card.Crd then gives the other kind of damage, a missing file.
    writeFile(target.path() + QStringLiteral("/Cards/朋友/card.Spc"), QByteArray(2, char(0)));
    QFile::remove(target.path() + QStringLiteral("/Cards/card.Crd"));
    const Result bad = cli({ QStringLiteral("verify"), target.path() });
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("损坏：Cards/朋友/card.Spc"))) << bad.err.toStdString();
    EXPECT_TRUE(bad.err.contains(QStringLiteral("缺少：Cards/card.Crd"))) << bad.err.toStdString();

    // The store holds bytes unlike the damaged zeros, so the file shows afterwards whether the
    // restore wrote it.
    writeFile(install.cardsPath() + QStringLiteral("朋友/card.Spc"), QByteArray(2, char(255)));
    const Result refused = cli({ QStringLiteral("restore"), target.path(), QStringLiteral("--replace") });
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("损坏：Cards/朋友/card.Spc")))
        << refused.err.toStdString();
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("朋友/card.Spc")), QByteArray(2, char(255)));
    // --unchecked lets the damaged file through on demand, and the store then takes over its
    // zeros.
    const Result forced = cli({ QStringLiteral("restore"), target.path(), QStringLiteral("--replace"),
        QStringLiteral("--unchecked") });
    EXPECT_EQ(forced.code, 0) << forced.err.toStdString();
    EXPECT_EQ(readFile(install.cardsPath() + QStringLiteral("朋友/card.Spc")), QByteArray(2, char(0)));
}

namespace {

CardRecord named(const QString& name)
{
    CardRecord card;
    card.setText(Field::Name, name);
    return card;
}

// What CardUids told about one card before the backup, to be compared with its answers after the
// restore.
struct KeptUid
{
    QString folder; // below Cards
    int record;
    QString uid, family;
    bool sexUnknown;
};

// Cards with UIDs (one with the family name it came with, one without a sex)
// in a folder and one inside it.
QList<KeptUid> cardsWithUids(const QString& cardsDir)
{
    writeFile(cardsDir + QStringLiteral("card.Spc"), QByteArray()); // the root folder's pair whole
    QList<KeptUid> kept;
    for (const QString& rel : { QStringLiteral("同事/"), QStringLiteral("同事/老同学/") }) {
        QDir().mkpath(cardsDir + rel);
        CardFolder folder(cardsDir + rel);
        CardUids uids(cardsDir + rel);
        for (const QString& name : { QStringLiteral("东方红"), QStringLiteral("欧阳娜娜") }) {
            // Both paths begin with 同事, so left(2) adds the same text and the two folders hold
            // equal names, 东方红同事 and 欧阳娜娜同事. Only the folder tells such cards apart.
            const int record = folder.add(named(name + rel.left(2)));
            // The UID calls take the card as well as its number, so it is read back in its stored
            // form.
            const CardRecord card = folder.read(record);
            if (name == QStringLiteral("东方红"))
                uids.setFamilyName(record, card, QStringLiteral("东"));
            else
                uids.setSexUnknown(record, card);
            // uid() gives the card a UID if it has none yet, unlike find(), which the later tests
            // use to ask without making one.
            kept << KeptUid { rel, record, uids.uid(record, card), uids.familyName(record, card),
                uids.sexUnknown(record, card) };
        }
        // The backup reads what is stored, not this object, so the UIDs have to be saved before
        // the object goes.
        uids.save();
    }
    return kept;
}

} // namespace

// Restored on a new machine, every card keeps its UID (and what is kept
// beside it), so a sync afterwards finds its cards on the server again.
TEST_F(BackupCliTest, TheCardsUidsComeBackWithTheCardsOnAnotherMachine)
{
    const QList<KeptUid> kept = cardsWithUids(install.cardsPath());
    ASSERT_EQ(cli({ QStringLiteral("backup"), target.path() }).code, 0);
    const Result verified = cli({ QStringLiteral("verify"), target.path() });
    EXPECT_EQ(verified.out, QStringLiteral("完好\n")) << verified.err.toStdString();
    QFile manifest(target.path() + QStringLiteral("/manifest.txt"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    // One entry for each of the two card folders; the root folder, which has no cards, adds none.
    EXPECT_EQ(manifest.readAll().count("  UIDs/"), 2);

    // Made only after the backup: from here on CardUids looks in this machine's empty data folder,
    // so a UID found below must have come with the restore.
    test::AnotherMachine machine;
    const Result r = cli({ QStringLiteral("restore"), target.path() }, machine.appPath());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    for (const KeptUid& k : kept) {
        SCOPED_TRACE((k.folder + QString::number(k.record)).toStdString());
        const QString folder = machine.cardsPath() + k.folder;
        const CardRecord card = CardFolder(folder).read(k.record);
        const CardUids uids(folder);
        EXPECT_EQ(uids.find(k.record, card).toStdString(), k.uid.toStdString());
        EXPECT_EQ(uids.familyName(k.record, card).toStdString(), k.family.toStdString());
        EXPECT_EQ(uids.sexUnknown(k.record, card), k.sexUnknown);
    }
    // Nothing of the UIDs went into Cards.
    EXPECT_EQ(treeContent(machine.cardsPath() + QStringLiteral("同事")),
        treeContent(install.cardsPath() + QStringLiteral("同事")));
}

// A backup made before backups carried UIDs still restores; its cards get
// new UIDs when they are first asked for.
TEST_F(BackupCliTest, ABackupWithoutUidsStillRestores)
{
    cardsWithUids(install.cardsPath());
    ASSERT_EQ(cli({ QStringLiteral("backup"), target.path() }).code, 0);
    // The manifest goes as well, since it lists the files under UIDs and the restore would find
    // them missing.
    ASSERT_TRUE(QDir(target.path() + QStringLiteral("/UIDs")).removeRecursively());
    ASSERT_TRUE(QFile::remove(target.path() + QStringLiteral("/manifest.txt")));

    test::AnotherMachine machine;
    const Result r = cli({ QStringLiteral("restore"), target.path() }, machine.appPath());
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString folder = machine.cardsPath() + QStringLiteral("同事/");
    EXPECT_EQ(treeContent(folder), treeContent(install.cardsPath() + QStringLiteral("同事")));
    // The card is there but nothing is kept for it, and find() does not change that.
    EXPECT_TRUE(CardUids(folder).find(1, CardFolder(folder).read(1)).isEmpty());
}

// The safety snapshot a restore makes is a backup too: the cards it keeps
// come back from it with their UIDs.
TEST_F(BackupCliTest, TheSafetySnapshotKeepsTheUidsToo)
{
    const QList<KeptUid> kept = cardsWithUids(install.cardsPath());
    ASSERT_EQ(cli({ QStringLiteral("backup"), target.path() }).code, 0);
    // Backup and store hold the same cards here, but a restore with --replace still makes its
    // snapshot.
    const Result r = cli({ QStringLiteral("restore"), target.path(), QStringLiteral("--replace") });
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString marker = QStringLiteral("恢复前的名片已保存在：");
    const QString snapshot = r.out.mid(r.out.indexOf(marker) + marker.size()).section(u'\n', 0, 0);
    // Without the marker, indexOf gives -1 and the text cut out is no path; this stops the test
    // there.
    ASSERT_TRUE(QFileInfo(snapshot).isDir()) << r.out.toStdString();

    // Made only once the snapshot exists, because it moves the folder for UIDs. The UIDs checked
    // below can therefore come from the snapshot alone.
    test::AnotherMachine machine;
    const Result back = cli({ QStringLiteral("restore"), snapshot }, machine.appPath());
    ASSERT_EQ(back.code, 0) << back.err.toStdString();
    for (const KeptUid& k : kept) {
        SCOPED_TRACE((k.folder + QString::number(k.record)).toStdString());
        const QString folder = machine.cardsPath() + k.folder;
        EXPECT_EQ(CardUids(folder).find(k.record, CardFolder(folder).read(k.record)).toStdString(),
            k.uid.toStdString());
    }
}
