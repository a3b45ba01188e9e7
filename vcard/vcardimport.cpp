/*
 * Brings a vCard file into a card folder: the file is checked and read, cards probably there
 * already are spotted, and photos, records and identities are stored. There are two ways to store:
 * importVcards() parses and writes in batches under one commit, storeCards() adds a list already
 * chosen. Both write a card's photo before its record, and its UID, family name and unknown sex
 * afterwards, because those are set by record number. DuplicateCheck remembers the cards it has
 * taken, so its answers depend on their order.
 */
#include "vcard/vcardimport.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/privatefiles.h"
#include "store/cardfolder.h"
#include "store/carduids.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velmora::vcard {

namespace {

// The card's telephone numbers as digits and e-mail addresses in lower case.
QStringList contactKeys(const CardRecord& card)
{
    // Numbers and addresses get the prefixes “t:” and “m:”, so one kind can't match the other. A
    // telephone “010-123 45” gives “t:01012345”; the digits are compared whole, so the same number
    // with a country code in front gives another key.
    QStringList keys;
    for (Field f :
        { Field::Mobile, Field::Fax, Field::Phone, Field::Pager, Field::CompanyPhone, Field::CompanyFax }) {
        for (int i = 0; i < fieldInfo(f).count; ++i) {
            // Digits are single bytes of the code page and never part of a double-byte character.
            const char* bytes = card.fieldBytes(f, i);
            QString digits;
            for (int b = 0; b < fieldInfo(f).width && bytes[b] != 0; ++b)
                if (bytes[b] >= '0' && bytes[b] <= '9')
                    digits += QLatin1Char(bytes[b]);
            if (!digits.isEmpty())
                keys << QStringLiteral("t:") + digits;
        }
    }
    for (Field f : { Field::Email, Field::CompanyEmail })
        for (int i = 0; i < fieldInfo(f).count; ++i)
            if (const char b = *card.fieldBytes(f, i); b != 0 && b != ' ')
                if (const QString m = card.text(f, i).toLower(); !m.isEmpty())
                    keys << QStringLiteral("m:") + m;
    return keys;
}

} // namespace

// What the card record cannot hold of an imported card: its UID, family name
// and an unknown sex. A UID held by another card of the folder (the same file
// imported twice) is not given a second time: that card gets one of its own.
static void rememberIdentity(CardUids& uids, int record, const ImportedCard& c)
{
    if (!c.uid.isEmpty())
        uids.setUid(record, c.card, c.uid);
    if (!c.family.isEmpty())
        uids.setFamilyName(record, c.card, c.family);
    if (c.sexUnknown)
        uids.setSexUnknown(record, c.card);
}

void storePhoto(const QString& photosDir, const ImportedCard& c)
{
    if (c.photo.isEmpty() || c.photoFile.isEmpty())
        return;
    const QString path = findCaseInsensitive(photosDir, c.photoFile);
    // Named by its content: a file of that name holds this picture already.
    if (QFile::exists(path) && QFile(path).size() == c.photo.size())
        return;
    // Reached also when a file of that name has another length, as one cut short would; it is then
    // written anew.
    if (const int e = writePrivateFile(path, c.photo))
        throwErrno(e);
}

QByteArray readImportFile(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    // O_NONBLOCK keeps open() from waiting for a writer when the path is a FIFO; the type check
    // below then refuses it. fstat() asks the open descriptor, so the file checked is the file
    // read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        throw FileError(QStringLiteral("无法读取“%1”：%2").arg(shown, errorDescription(e)), e);
    }
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        throw FileError(QStringLiteral("无法读取“%1”：%2").arg(shown, errorDescription(e)), e);
    }
    if (S_ISDIR(st.st_mode))
        throw FileError(QStringLiteral("“%1”是一个文件夹，不是 vCard 文件。").arg(shown), EISDIR);
    if (!S_ISREG(st.st_mode))
        throw FileError(
            QStringLiteral("“%1”不是普通文件（是管道、设备或套接字），不能导入。").arg(shown), EINVAL);
    // The size in the message is rounded up, so a file one byte over the limit is reported as 513
    // MB, not 512.
    if (st.st_size > MaxImportBytes)
        throw FileError(QStringLiteral("“%1”有 %2 MB，超过了导入文件最多 %3 MB 的限制，没有导入。")
                            .arg(shown)
                            .arg((st.st_size + (1 << 20) - 1) >> 20)
                            .arg(MaxImportBytes >> 20),
            EFBIG);
    // No more than the size it had: a file that grows meanwhile is read as it was.
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int e = errno;
            throw FileError(QStringLiteral("无法读取“%1”：%2").arg(shown, errorDescription(e)), e);
        }
        if (n == 0)
            break;
        got += n;
    }
    // A file that shrank meanwhile ends the loop early; the uninitialised rest of the buffer is
    // dropped here.
    bytes.truncate(got);
    return bytes;
}

DuplicateCheck::DuplicateCheck(const QString& folder)
{
    CardFolder(folder).forEachCard([&](int, const CardRecord& card) {
        const QString name = card.text(Field::Name);
        if (name.isEmpty())
            return;
        for (const QString& k : contactKeys(card))
            m_known.insert(name + QChar(0x1F) + k);
    });
}

bool DuplicateCheck::take(const ImportedCard& c)
{
    const QString name = c.card.text(Field::Name);
    if (name.isEmpty() || !c.refused.isEmpty())
        return false;
    const QStringList keys = contactKeys(c.card);
    // All keys are looked up before the card's own go in. In a single loop, a card with the same
    // number as mobile and as telephone would match itself.
    bool dup = false;
    for (const QString& k : keys)
        dup = dup || m_known.contains(name + QChar(0x1F) + k);
    // The same person twice in one file is one card.
    for (const QString& k : keys)
        m_known.insert(name + QChar(0x1F) + k);
    return dup;
}

QList<bool> probableDuplicates(const QString& folder, const QList<ImportedCard>& cards)
{
    DuplicateCheck known(folder);
    QList<bool> out;
    out.reserve(cards.size());
    for (const ImportedCard& c : cards)
        out << known.take(c);
    return out;
}

bool importVcards(CardStore& store, const QString& folder, QByteArrayView bytes, bool withDuplicates,
    bool dryRun, const std::function<void(const ImportedCard& card, bool duplicate, int record)>& seen)
{
    // A few hundred cards in memory at a time: 6 KB a card.
    constexpr size_t Batch = 256;
    DuplicateCheck known(folder);
    // Both stay empty until the first card to store, so an empty `batch` at the end means there is
    // nothing to commit, as after a dry run.
    std::optional<CardBatch> batch;
    std::optional<CardUids> uids;
    QString photos;
    std::vector<ImportedCard> pending;
    std::vector<char> duplicate;
    pending.reserve(Batch);
    // Stores the pending cards, then reports them. For 600 cards it runs after 256, after 512 and
    // once more for the last 88.
    auto flush = [&] {
        QList<const CardRecord*> records;
        for (size_t i = 0; i < pending.size(); ++i) {
            if (dryRun || !pending[i].refused.isEmpty() || (duplicate[i] && !withDuplicates))
                continue;
            if (!batch) {
                // Nothing is created for a file that holds nothing to store.
                photos = store.photosPath();
                batch.emplace(CardFolder(folder));
                uids.emplace(folder);
            }
            storePhoto(photos, pending[i]);
            // Points into `pending`, which therefore must not change before write() is done.
            records << &pending[i].card;
        }
        const QList<int> numbers = records.isEmpty() ? QList<int>() : batch->write(records);
        qsizetype k = 0;
        for (size_t i = 0; i < pending.size(); ++i) {
            // Must be the same condition as in the loop above: `numbers` has entries for the
            // stored cards alone, and `k` steps through it. If cards 0 and 2 of three are stored,
            // they take numbers[0] and numbers[1], and card 1 reports 0.
            const bool stored = !dryRun && pending[i].refused.isEmpty() && (!duplicate[i] || withDuplicates);
            const int record = stored ? numbers[k++] : 0;
            if (stored)
                rememberIdentity(*uids, record, pending[i]);
            seen(pending[i], duplicate[i] != 0, record);
        }
        pending.clear();
        duplicate.clear();
    };
    const bool isVcard = forEachVcard(bytes, [&](ImportedCard& card) {
        // Asked before the move below, which may leave `card` without its contents.
        duplicate.push_back(known.take(card) ? 1 : 0);
        pending.push_back(std::move(card));
        if (pending.size() >= Batch)
            flush();
    });
    flush();
    if (!batch)
        return isVcard;
    // The UIDs are saved after the commit, so a failure there leaves the cards stored; the new
    // error says so and keeps the code.
    batch->commit();
    try {
        uids->save();
    } catch (const FileError& e) {
        throw FileError(QStringLiteral("名片已导入，但没能保存它们的 UID：") + e.description(), e.code());
    }
    return isVcard;
}

QList<int> storeCards(CardStore& store, const QString& folder, const QList<ImportedCard>& cards)
{
    const QString photos = store.photosPath();
    QList<const CardRecord*> records;
    records.reserve(cards.size());
    // Neither refusals nor duplicates are looked at here: the caller has chosen. The identity loop
    // below relies on addAll() giving one number per card, in the order of `cards`.
    for (const ImportedCard& c : cards) {
        storePhoto(photos, c);
        records << &c.card;
    }
    QList<int> numbers = CardFolder(folder).addAll(records);
    CardUids uids(folder);
    for (qsizetype i = 0; i < cards.size(); ++i)
        rememberIdentity(uids, numbers.at(i), cards[i]);
    try {
        uids.save();
    } catch (const FileError& e) {
        throw FileError(QStringLiteral("名片已导入，但没能保存它们的 UID：") + e.description(), e.code());
    }
    return numbers;
}

} // namespace velmora::vcard
