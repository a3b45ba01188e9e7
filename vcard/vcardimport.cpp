#include "vcard/vcardimport.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "search/cardscan.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>

#include <cerrno>

namespace velmora::vcard {

namespace {

// The card's telephone numbers as digits and e-mail addresses in lower case.
QStringList contactKeys(const CardRecord& card)
{
    QStringList keys;
    for (Field f : {Field::Palm, Field::Fax, Field::Tele, Field::BP, Field::ComTele, Field::ComFax}) {
        for (int i = 0; i < fieldInfo(f).count; ++i) {
            QString digits;
            for (QChar c : card.text(f, i))
                if (c.isDigit())
                    digits += c;
            if (!digits.isEmpty())
                keys << QStringLiteral("t:") + digits;
        }
    }
    for (Field f : {Field::EMail, Field::ComEMail})
        for (int i = 0; i < fieldInfo(f).count; ++i)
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
    auto nextFree = [&]() {
        while (next < map.size() && map[next] != 0)
            ++next;
        return int(++next);
    };
    for (const ImportedCard& c : cards) {
        writePhoto(photos, c);
        const int n = nextFree();
        // The record first; its slot byte makes it live.
        CardStore::writeRecord(crd, n, c.card);
        store.markSlot(n, folder, true);
        numbers << n;
    }
    return numbers;
}

} // namespace velmora::vcard
