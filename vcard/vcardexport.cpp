#include "vcard/vcardexport.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "store/cardfolder.h"
#include "store/carduids.h"
#include "vcard/vcardwriter.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <cerrno>

namespace velmora::vcard {

QByteArray cardPhoto(const QString& photosDir, const CardRecord& card)
{
    const QString name = card.text(Field::Photo);
    // A card file names a photo beside the others, never a path elsewhere.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..")
        return {};
    QFile f(findCaseInsensitive(photosDir, name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

namespace {

CardIdentity identityOf(CardUids& uids, int record, const CardRecord& card)
{
    return { uids.uid(record, card), uids.familyName(record, card), uids.sexUnknown(record, card) };
}

} // namespace

QByteArray exportCards(CardStore& store, const QList<CardRef>& cards, Version v, int* count)
{
    // Only read: an export creates neither the Cards nor the Photos directory.
    const QString cardsDir = store.existingCardsPath();
    const QString photos = withSlash(store.programFile(QStringLiteral("Photos")));
    QByteArray out;
    int written = 0;
    // Each run of cards from one folder is read in one pass over its record file.
    for (qsizetype i = 0; i < cards.size();) {
        qsizetype j = i;
        while (j < cards.size() && cards[j].folder == cards[i].folder)
            ++j;
        const QString relation = relationPath(cardsDir, cards[i].folder);
        QHash<int, QByteArray> wanted;
        for (qsizetype k = i; k < j; ++k)
            wanted.insert(cards[k].record, QByteArray());
        CardUids uids(cards[i].folder);
        try {
            CardFolder(cards[i].folder).forEachCard([&](int record, const CardRecord& card) {
                auto it = wanted.find(record);
                if (it != wanted.end())
                    *it = writeVcard(
                        card, v, relation, cardPhoto(photos, card), identityOf(uids, record, card));
            });
        } catch (const FileError&) {
        }
        // An export whose UIDs would not be the same next time is no export.
        uids.save();
        for (qsizetype k = i; k < j; ++k) {
            const QByteArray& one = wanted.value(cards[k].record);
            if (one.isEmpty())
                continue;
            out += one;
            ++written;
        }
        i = j;
    }
    if (count)
        *count = written;
    return out;
}

QByteArray exportFolders(CardStore& store, const QStringList& folders, Version v, int* count)
{
    // Only read: an export creates neither the Cards nor the Photos directory.
    const QString cardsDir = store.existingCardsPath();
    const QString photos = withSlash(store.programFile(QStringLiteral("Photos")));
    QByteArray out;
    int written = 0;
    for (const QString& folder : folders) {
        const QString relation = relationPath(cardsDir, folder);
        CardUids uids(folder);
        try {
            CardFolder(folder).forEachCard([&](int record, const CardRecord& card) {
                out += writeVcard(card, v, relation, cardPhoto(photos, card), identityOf(uids, record, card));
                ++written;
            });
        } catch (const FileError&) {
            // An unreadable folder adds nothing; the others are still written.
        }
        uids.save();
    }
    if (count)
        *count = written;
    return out;
}

void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (errno != 0)
            throwErrno(errno);
        throw FileError(f.errorString());
    }
}

} // namespace velmora::vcard
