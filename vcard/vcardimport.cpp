#include "vcard/vcardimport.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "store/cardfolder.h"
#include "store/carduids.h"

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
    for (Field f : { Field::Palm, Field::Fax, Field::Tele, Field::BP, Field::ComTele, Field::ComFax }) {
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
    for (Field f : { Field::EMail, Field::ComEMail })
        for (int i = 0; i < fieldInfo(f).count; ++i)
            if (const char b = *card.fieldBytes(f, i); b != 0 && b != ' ')
                if (const QString m = card.text(f, i).toLower(); !m.isEmpty())
                    keys << QStringLiteral("m:") + m;
    return keys;
}

} // namespace

void storePhoto(const QString& photosDir, const ImportedCard& c)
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

QList<bool> probableDuplicates(const QString& folder, const QList<ImportedCard>& cards)
{
    QSet<QString> known;
    CardFolder(folder).forEachCard([&](int, const CardRecord& card) {
        const QString name = card.text(Field::Name);
        if (name.isEmpty())
            return;
        for (const QString& k : contactKeys(card))
            known.insert(name + QChar(0x1F) + k);
    });
    QList<bool> out;
    out.reserve(cards.size());
    for (const ImportedCard& c : cards) {
        bool dup = false;
        const QString name = c.card.text(Field::Name);
        if (!name.isEmpty() && c.refused.isEmpty()) {
            const QStringList keys = contactKeys(c.card);
            for (const QString& k : keys)
                dup = dup || known.contains(name + QChar(0x1F) + k);
            // The same person twice in one file is one card.
            for (const QString& k : keys)
                known.insert(name + QChar(0x1F) + k);
        }
        out << dup;
    }
    return out;
}

QList<int> storeCards(CardStore& store, const QString& folder, const QList<ImportedCard>& cards)
{
    const QString photos = store.photosPath();
    QList<const CardRecord*> records;
    records.reserve(cards.size());
    for (const ImportedCard& c : cards) {
        storePhoto(photos, c);
        records << &c.card;
    }
    const QList<int> numbers = CardFolder(folder).addAll(records);
    // A UID held by another card of the folder (the same file imported twice)
    // is not given a second time: that card gets one of its own.
    CardUids uids(folder);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (!cards[i].uid.isEmpty())
            uids.setUid(numbers[i], cards[i].card, cards[i].uid);
        if (!cards[i].family.isEmpty())
            uids.setFamilyName(numbers[i], cards[i].card, cards[i].family);
        if (cards[i].sexUnknown)
            uids.setSexUnknown(numbers[i], cards[i].card);
    }
    try {
        uids.save();
    } catch (const FileError& e) {
        throw FileError(QStringLiteral("名片已导入，但没能保存它们的 UID：") + e.description(), e.code());
    }
    return numbers;
}

} // namespace velmora::vcard
