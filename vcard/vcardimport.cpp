#include "vcard/vcardimport.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "search/cardscan.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <cstring>

namespace velmora::vcard {

namespace {

// The card's telephone numbers as digits and e-mail addresses in lower case.
QStringList contactKeys(const CardRecord& card)
{
    QStringList keys;
    for (Field f : {Field::Palm, Field::Fax, Field::Tele, Field::BP, Field::ComTele, Field::ComFax}) {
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
    for (Field f : {Field::EMail, Field::ComEMail})
        for (int i = 0; i < fieldInfo(f).count; ++i)
            if (const char b = *card.fieldBytes(f, i); b != 0 && b != ' ')
                if (const QString m = card.text(f, i).toLower(); !m.isEmpty())
                    keys << QStringLiteral("m:") + m;
    return keys;
}

void writePhoto(const QString& photosDir, const ImportedCard& c)
{
    if (c.photo.isEmpty() || c.photoFile.isEmpty())
        return;
    const QString path = findCaseInsensitive(photosDir, c.photoFile);
    // Named by its content: a file of that name holds this picture already.
    if (QFile::exists(path) && QFile(path).size() == c.photo.size())
        return;
    QSaveFile f(path);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly) || f.write(c.photo) != c.photo.size() || !f.commit()) {
        if (errno != 0)
            throwErrno(errno);
        throw FileError(f.errorString());
    }
}

} // namespace

QList<bool> probableDuplicates(CardStore& store, const QString& folder, const QList<ImportedCard>& cards)
{
    QSet<QString> known;
    scanFolderCards(store, folder, [&](int, const CardRecord& card) {
        const QString name = card.text(Field::Name);
        if (name.isEmpty())
            return;
        for (const QString& k : contactKeys(card))
            known.insert(name + QChar(0x1F) + k);
    });
    QList<bool> out;
    if (known.isEmpty())
        return QList<bool>(cards.size(), false);
    for (const ImportedCard& c : cards) {
        bool dup = false;
        const QString name = c.card.text(Field::Name);
        if (!name.isEmpty())
            for (const QString& k : contactKeys(c.card))
                dup = dup || known.contains(name + QChar(0x1F) + k);
        out << dup;
    }
    return out;
}

QList<int> storeCards(CardStore& store, const QString& folder, const QList<ImportedCard>& cards)
{
    QList<int> numbers;
    if (cards.isEmpty())
        return numbers;
    const QString photos = store.photosPath();
    const QString crd = store.crdFile(folder);
    // The free numbers, lowest first, as allocSlot would hand them out one by one.
    const QByteArray map = store.loadSlotMap(folder);
    qsizetype next = 0;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        while (next < map.size() && map[next] != 0)
            ++next;
        numbers << int(++next);
    }
    for (const ImportedCard& c : cards)
        writePhoto(photos, c);

    // The records first, in runs of consecutive numbers, one write a run; the
    // slot bytes that make them live only once every record is written.
    QFile records(crd);
    errno = 0;
    if (!records.open(QIODevice::ReadWrite))
        throwErrno(errno ? errno : EIO);
    for (qsizetype i = 0; i < cards.size();) {
        qsizetype j = i;
        while (j < cards.size() && numbers[j] == numbers[i] + (j - i))
            ++j;
        if (!records.seek(qint64(numbers[i] - 1) * RecordSize))
            throwErrno(errno ? errno : EIO);
        for (qsizetype k = i; k < j; ++k)
            if (records.write(cards[k].card.bytes().data(), RecordSize) != RecordSize)
                throwErrno(errno ? errno : EIO);
        i = j;
    }
    if (!records.flush())
        throwErrno(errno ? errno : EIO);
    records.close();

    // Only the bytes of the new cards: slots that changed meanwhile stay as they are.
    QFile slotFile(store.spcFile(folder));
    if (!slotFile.open(QIODevice::ReadWrite))
        throwErrno(errno ? errno : EIO);
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i;
        while (j < numbers.size() && numbers[j] == numbers[i] + (j - i))
            ++j;
        const QByteArray used(j - i, char(0xFF));
        if (!slotFile.seek(numbers[i] - 1) || slotFile.write(used) != used.size())
            throwErrno(errno ? errno : EIO);
        i = j;
    }
    if (!slotFile.flush())
        throwErrno(errno ? errno : EIO);
    return numbers;
}

} // namespace velmora::vcard
