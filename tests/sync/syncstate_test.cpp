/*
 * Checks how the sync state of a card folder is written, read back, refused when damaged, removed,
 * and carried along when its folder is renamed, moved or deleted. The fixture points XDG_DATA_HOME
 * at a temporary directory, so the state files land there, and puts the variable back afterwards.
 * The tests build a SyncState, save it or write raw bytes where stateFile points, and compare what
 * loadState returns. qtJson builds the same bytes a second way with Qt's JSON classes, so the
 * writer is not checked only against its own reader.
 */
#include "store/syncstate.h"

#include "platform/errors.h"
#include "store/cardfolders.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cerrno>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::sync;

namespace {

class SyncStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before the next line overwrites it, as TearDown needs the old value.
        m_old = qgetenv("XDG_DATA_HOME");
        // The share folder does not exist yet, so the folders whose modes are checked are made by
        // the code under test.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path() + QStringLiteral("/share")));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_old); }

    // Gives -1 when stat fails, so a missing file cannot pass for one with an expected mode such
    // as 0600.
    static int mode(const QString& path)
    {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }

    // The folder's state read from a file that holds these bytes.
    static std::optional<SyncState> loadedFrom(const QString& folder, const QByteArray& bytes)
    {
        // Writes past saveState, straight to the path the loader looks at. The folder holding the
        // file must exist, so callers save a state first.
        QFile f(stateFile(folder));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do
        // not compile in a function that returns one.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
        f.close();
        return loadState(folder);
    }

    QTemporaryDir m_data;
    QByteArray m_old;
};

TEST_F(SyncStateTest, KeptPrivatelyBesideTheStoreAndReadBack)
{
    SyncState s;
    s.account.folder = QStringLiteral("/home/u/velmora/Cards/朋友/");
    s.account.url = QStringLiteral("http://127.0.0.1:5232/");
    s.account.user = QStringLiteral("user");
    s.account.lastSync = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    s.syncToken = QStringLiteral("t1");
    s.entries << Entry { 3, QStringLiteral("u-1"), QStringLiteral("/user/cards/u-1.vcf"), "\"e\"", "abc" };
    s.pendingCopies << PendingCopy { QByteArray(RecordSize, 'x'), true };
    saveState(s);

    const QString file = stateFile(s.account.folder);
    EXPECT_TRUE(file.startsWith(m_data.path() + QStringLiteral("/share/velmora/sync/")));
    // Owner only, 0600 for the file and 0700 for the folders above it, so other users of the
    // machine cannot list or read what is synced.
    EXPECT_EQ(mode(file), 0600);
    EXPECT_EQ(mode(stateFolder()), 0700);
    EXPECT_EQ(mode(m_data.path() + QStringLiteral("/share/velmora")), 0700);

    const std::optional<SyncState> back = loadState(s.account.folder);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->account.url, s.account.url);
    EXPECT_EQ(back->account.lastSync, s.account.lastSync);
    EXPECT_EQ(back->syncToken, s.syncToken);
    ASSERT_EQ(back->entries.size(), 1);
    EXPECT_EQ(back->entries[0].record, 3);
    EXPECT_EQ(back->entries[0].path, s.entries[0].path);
    EXPECT_EQ(back->entries[0].etag, s.entries[0].etag);
    EXPECT_EQ(back->pendingCopies, s.pendingCopies);
    // No password ever lands here.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes sought are a key ending in password whose value starts with s. The passwordFile
    // key does not match, since there the closing quote does not follow password.
    EXPECT_FALSE(f.readAll().contains("password\":\"s"));

    // The result tells whether there was a state to remove, so the second removal gives false.
    EXPECT_TRUE(removeState(s.account.folder));
    EXPECT_FALSE(loadState(s.account.folder));
    EXPECT_FALSE(removeState(s.account.folder));
}

// The file as QJsonDocument writes it, which earlier versions wrote and which
// stays the file's form; with `bareCopies`, as versions wrote it that kept a
// conflict copy as its record alone.
QByteArray qtJson(const SyncState& s, bool bareCopies = false)
{
    QJsonArray entries;
    // The hash goes through Latin-1, one character per byte, so the bytes E9 FF used below become
    // U+00E9 and U+00FF instead of failing as UTF-8.
    for (const Entry& e : s.entries)
        entries.append(QJsonObject {
            { QStringLiteral("record"), e.record },
            { QStringLiteral("uid"), e.uid },
            { QStringLiteral("path"), e.path },
            { QStringLiteral("etag"), QString::fromUtf8(e.etag) },
            { QStringLiteral("hash"), QString::fromLatin1(e.hash) },
        });
    QJsonArray copies;
    for (const PendingCopy& c : s.pendingCopies)
        if (bareCopies)
            copies.append(QString::fromLatin1(c.record.toBase64()));
        else
            copies.append(
                QJsonObject { { QStringLiteral("record"), QString::fromLatin1(c.record.toBase64()) },
                    { QStringLiteral("sexUnknown"), c.sexUnknown } });
    // The time is written in UTC to the second, as 2026-01-02T03:04:05Z, and an invalid time as an
    // empty string.
    const QJsonObject account {
        { QStringLiteral("folder"), s.account.folder },
        { QStringLiteral("url"), s.account.url },
        { QStringLiteral("addressBook"), s.account.addressBook },
        { QStringLiteral("user"), s.account.user },
        { QStringLiteral("passwordFile"), s.account.passwordFile },
        { QStringLiteral("allowPlainHttp"), s.account.allowPlainHttp },
        { QStringLiteral("lastSync"),
            s.account.lastSync.isValid() ? s.account.lastSync.toUTC().toString(Qt::ISODate) : QString() },
    };
    // QJsonObject sorts its keys, so the order of the initialisers does not matter: the text has
    // account, entries, pendingCopies, then syncToken.
    return QJsonDocument(
        QJsonObject { { QStringLiteral("account"), account }, { QStringLiteral("syncToken"), s.syncToken },
            { QStringLiteral("entries"), entries }, { QStringLiteral("pendingCopies"), copies } })
        .toJson(QJsonDocument::Compact);
}

TEST_F(SyncStateTest, WrittenAsQtWritesJsonWhateverTheTextsHold)
{
    const QString odd = QStringLiteral("引号\"反斜\\ 控制\b\f\n\r\t\x01\x1f 删\x7f 𠀋 /斜/");
    // Only the folder is set here, which covers the empty strings, empty lists and the invalid
    // time that the full state lacks.
    SyncState bare;
    bare.account.folder = QStringLiteral("/a/");
    SyncState full;
    full.account.folder = QStringLiteral("/home/u/Cards/") + odd + u'/';
    full.account.url = QStringLiteral("https://dav.example.cn/") + odd;
    full.account.addressBook = QStringLiteral("https://dav.example.cn/u/cards/");
    full.account.user = odd;
    full.account.passwordFile = QStringLiteral("/home/u/.pw");
    full.account.allowPlainHttp = true;
    full.account.lastSync = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    full.syncToken = QStringLiteral("http://radicale.org/ns/sync/") + odd;
    // Between them the entries hold an etag with quotes and a backslash, an empty etag and hash,
    // an etag with UTF-8 bytes, and a hash that is not valid UTF-8.
    full.entries << Entry { 1, odd, QStringLiteral("/u/cards/") + odd + QStringLiteral(".vcf"), "\"e\\1\"",
        "0f" } << Entry { 12345, QStringLiteral("u-2"), QStringLiteral("/u/cards/u-2.vcf"), {}, {} }
                 << Entry { 7, QStringLiteral("u-3"), QStringLiteral("/u/cards/u-3.vcf"),
                        "W/\"\xe6\x94\xb9\"", "\xe9\xff" };
    // In Base64 the two records become mostly A and mostly slashes, and the slashes must stay
    // unescaped.
    full.pendingCopies << PendingCopy { QByteArray(RecordSize, '\0'), false }
                       << PendingCopy { QByteArray(RecordSize, '\xff'), true };

    for (const SyncState& state : { bare, full }) {
        // Byte equality also holds the key order, the escapes and the spacing, which comparing
        // parsed states would let pass.
        EXPECT_EQ(stateBytes(state), qtJson(state));
        saveState(state);
        EXPECT_EQ(loadState(state.account.folder), state);
        // Read by Qt's parser when laid out otherwise: the same state.
        const QByteArray spaced = QJsonDocument::fromJson(stateBytes(state)).toJson(QJsonDocument::Indented);
        EXPECT_EQ(loadedFrom(state.account.folder, spaced), state);
    }
}

TEST_F(SyncStateTest, ReadTheSameHoweverItsJsonIsLaidOut)
{
    SyncState s;
    s.account.folder = QStringLiteral("/home/u/Cards/朋友/");
    s.account.url = QStringLiteral("https://dav.example.cn/");
    s.account.user = QStringLiteral("用户");
    s.account.lastSync = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    s.syncToken = QStringLiteral("http://radicale.org/ns/sync/t1");
    // The second record number is the largest 32-bit int, so that adding one below goes just past
    // the range.
    s.entries << Entry { 3, QStringLiteral("u-1"), QStringLiteral("/u/cards/名片.vcf"), "\"e\"", "ab" }
              << Entry { 2147483647, QStringLiteral("u-2"), QStringLiteral("/u/cards/u-2.vcf"), {}, {} };
    s.pendingCopies << PendingCopy { QByteArray(RecordSize, 'x'), true };
    const QByteArray compact = stateBytes(s);
    const QByteArray spaced = QJsonDocument::fromJson(compact).toJson(QJsonDocument::Indented);
    // Makes the folder that loadedFrom writes into.
    saveState(s);
    EXPECT_EQ(loadedFrom(s.account.folder, compact), s);
    EXPECT_EQ(loadedFrom(s.account.folder, spaced), s);

    // Cut anywhere, or with a number no record is: damaged, never a smaller state.
    QByteArray tooLarge = compact;
    tooLarge.replace("2147483647", "2147483648");
    // The indented text ends in a brace and a newline, so two bytes must go to lose the brace. The
    // last input is a complete state with a stray byte after it.
    const QByteArray damaged[] = { compact.left(1), compact.left(compact.size() / 2), compact.chopped(1),
        spaced.chopped(2), compact + "x" };
    for (const QByteArray& bytes : damaged)
        EXPECT_THROW(loadedFrom(s.account.folder, bytes), FileError) << bytes.right(20).toStdString();
    // QJsonValue::toInt gives its default, 0, for 2147483648, so this load succeeds and the entry
    // has record 0.
    EXPECT_EQ(loadedFrom(s.account.folder, tooLarge)->entries[1].record, 0); // as Qt reads it
}

TEST_F(SyncStateTest, ConflictCopiesOfAnEarlierVersionStillRead)
{
    SyncState s;
    s.account.folder = QStringLiteral("/home/u/Cards/朋友/");
    // Both flags are false because a bare Base64 string has no room for one, and the loaded state
    // must equal this one.
    s.pendingCopies << PendingCopy { QByteArray(RecordSize, 'x'), false }
                    << PendingCopy { QByteArray(RecordSize, '\xff'), false };
    const QByteArray bare = qtJson(s, true);
    // Guards the test itself: the array must begin with a string, not an object, or the older form
    // would not be tried.
    ASSERT_TRUE(bare.contains("\"pendingCopies\":[\""));
    saveState(s);
    // Compact, as it was written, and laid out otherwise: the records, each with a sex.
    for (const QByteArray& bytes : { bare, QJsonDocument::fromJson(bare).toJson(QJsonDocument::Indented) })
        EXPECT_EQ(loadedFrom(s.account.folder, bytes), s) << bytes.left(200).toStdString();
}

TEST_F(SyncStateTest, AStateThatChangedNothingIsNotWrittenAgain)
{
    SyncState s;
    s.account.folder = QStringLiteral("/x/Cards/a/");
    s.entries << Entry { 3, QStringLiteral("u-1"), QStringLiteral("/u/cards/u-1.vcf"), "\"e\"", "ab" };
    // An empty array stands for no file, and passing it on must not keep the first save from
    // writing.
    QByteArray onDisk = savedStateBytes(s.account.folder);
    EXPECT_TRUE(onDisk.isEmpty());
    EXPECT_TRUE(saveState(s, &onDisk));
    // The save must bring the caller's copy up to date, or the next call would compare with old
    // bytes.
    EXPECT_EQ(onDisk, savedStateBytes(s.account.folder));

    // Left alone, not replaced by the same bytes: the file stays the one it was.
    const QString file = stateFile(s.account.folder);
    // An untouched file keeps its inode and a replaced one gets another, even when the bytes are
    // equal. 0 stands for a failed stat.
    auto inode = [&] {
        struct stat st;
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t first = inode();
    EXPECT_FALSE(saveState(s, &onDisk));
    EXPECT_EQ(inode(), first);

    s.entries[0].etag = "\"f\"";
    EXPECT_TRUE(saveState(s, &onDisk));
    EXPECT_NE(inode(), first);
    EXPECT_EQ(loadState(s.account.folder)->entries[0].etag, "\"f\"");
    EXPECT_EQ(onDisk, savedStateBytes(s.account.folder));
}

TEST_F(SyncStateTest, ADamagedFileIsAnErrorNotAnEmptyState)
{
    const QString folder = QStringLiteral("/x/Cards/a/");
    SyncState s;
    s.account.folder = folder;
    saveState(s);
    QFile f(stateFile(folder));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Breaks off where the value of folder should follow, as a write cut short would.
    f.write("{\"account\": {\"folder\": ");
    f.close();
    // It must throw, because an empty result already means that the folder has no state.
    EXPECT_THROW(loadState(folder), FileError);
}

TEST_F(SyncStateTest, AFailedReadIsNamedNotTakenForDamage)
{
    const QString folder = QStringLiteral("/x/Cards/a/");
    SyncState s;
    s.account.folder = folder;
    saveState(s);
    const QString file = stateFile(folder);
    // QFile::link does not replace an existing file, so the saved one has to go first.
    ASSERT_TRUE(QFile::remove(file));
    // A file each read of which fails (EIO), as on a failing disk.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), file));
    // Opening the process's own memory succeeds, but reading at offset 0, which is not mapped,
    // fails with EIO. A plain EXPECT_THROW could not look at the code and the text.
    try {
        loadState(folder);
        ADD_FAILURE() << "read as a state";
    } catch (const FileError& e) {
        EXPECT_EQ(e.code(), EIO) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(u"读不出")) << e.description().toStdString();
    }
}

TEST_F(SyncStateTest, EachFolderHasItsOwnFile)
{
    // The whole path decides the file, not just the last name, while a trailing slash makes no
    // difference.
    EXPECT_NE(stateFile(QStringLiteral("/a/Cards/x/")), stateFile(QStringLiteral("/b/Cards/x/")));
    EXPECT_EQ(stateFile(QStringLiteral("/a/Cards/x")), stateFile(QStringLiteral("/a/Cards/x/")));
}

// Renamed, moved or deleted by the store, a folder keeps its account and
// what is synced, or forgets them: never a state left under a path that is gone.
TEST_F(SyncStateTest, TheAccountFollowsItsFolder)
{
    test::TempInstall install;
    const QString friends = install.makeFolder(QStringLiteral("朋友"));
    const QString inner = install.makeFolder(QStringLiteral("朋友/同学"));
    const QString work = install.makeFolder(QStringLiteral("同事"));
    const QString beside = install.makeFolder(QStringLiteral("朋友们"));
    // The folder work gets no state, which is why three are expected after the move.
    for (const QString& folder : { friends, inner, beside }) {
        SyncState s;
        s.account.folder = folder;
        // The last section is empty because of the trailing slash, so the one before it is the
        // folder's own name and tells the states apart later.
        s.account.url = QStringLiteral("https://dav.example.org/") + folder.section(u'/', -2, -2);
        s.syncToken = QStringLiteral("t");
        s.entries << Entry { 1, QStringLiteral("u-1"), QStringLiteral("/c/u-1.vcf"), "\"e\"", "h" };
        saveState(s);
    }
    // The stored folder must name the new path as well, not only the file be found under it. An
    // ASSERT in here leaves just the lambda, and the test goes on.
    const auto expectAt = [](const QString& folder, const QString& url) {
        const std::optional<SyncState> s = loadState(folder);
        ASSERT_TRUE(s) << folder.toStdString();
        EXPECT_EQ(s->account.folder, folder);
        EXPECT_EQ(s->account.url, url);
        EXPECT_EQ(s->syncToken, QStringLiteral("t"));
        ASSERT_EQ(s->entries.size(), 1);
        EXPECT_EQ(s->entries[0].etag, "\"e\"");
        EXPECT_EQ(mode(stateFile(folder)), 0600);
    };

    // Only the parent is named in the call, yet the state of the subfolder has to follow.
    const QString renamed = renameFolder(friends, QStringLiteral("老朋友"));
    expectAt(renamed, QStringLiteral("https://dav.example.org/朋友"));
    expectAt(renamed + QStringLiteral("同学/"), QStringLiteral("https://dav.example.org/同学"));
    EXPECT_FALSE(QFile::exists(stateFile(friends)));
    EXPECT_FALSE(QFile::exists(stateFile(inner)));
    expectAt(beside, QStringLiteral("https://dav.example.org/朋友们")); // a longer name is another folder

    const QString moved = moveFolder(renamed, work);
    expectAt(moved, QStringLiteral("https://dav.example.org/朋友"));
    expectAt(moved + QStringLiteral("同学/"), QStringLiteral("https://dav.example.org/同学"));
    EXPECT_EQ(loadAllStates().size(), 3);

    // Deleting takes the states of the folder and its subfolder, so of three one is left.
    ASSERT_TRUE(deleteFolder(moved));
    ASSERT_EQ(loadAllStates().size(), 1);
    EXPECT_EQ(loadAllStates()[0].account.folder, beside);
}

} // namespace
