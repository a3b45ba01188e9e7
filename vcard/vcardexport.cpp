#include "vcard/vcardexport.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/privatefiles.h"
#include "store/cardfolder.h"
#include "store/carduids.h"
#include "vcard/vcardwriter.h"

#include <QFile>
#include <QHash>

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

QString unreadable(const QString& cardsDir, const QString& folder, const FileError& e)
{
    const QString relation = relationPath(cardsDir, folder);
    return QStringLiteral("无法读取名片夹“%1”：%2")
        .arg(relation.isEmpty() ? QStringLiteral("我的名片夹") : relation, e.description());
}

} // namespace

QByteArray exportCards(
    CardStore& store, const QList<CardRef>& cards, Version v, int* count, QStringList* problems)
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
        } catch (const FileError& e) {
            if (problems)
                problems->append(unreadable(cardsDir, cards[i].folder, e));
            for (QByteArray& one : wanted)
                one.clear();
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

QByteArray exportFolders(
    CardStore& store, const QStringList& folders, Version v, int* count, QStringList* problems)
{
    // Only read: an export creates neither the Cards nor the Photos directory.
    const QString cardsDir = store.existingCardsPath();
    const QString photos = withSlash(store.programFile(QStringLiteral("Photos")));
    QByteArray out;
    int written = 0;
    for (const QString& folder : folders) {
        const QString relation = relationPath(cardsDir, folder);
        const qsizetype before = out.size();
        const int writtenBefore = written;
        CardUids uids(folder);
        try {
            CardFolder(folder).forEachCard([&](int record, const CardRecord& card) {
                out += writeVcard(card, v, relation, cardPhoto(photos, card), identityOf(uids, record, card));
                ++written;
            });
        } catch (const FileError& e) {
            // An unreadable folder adds nothing; the others are still written.
            out.truncate(before);
            written = writtenBefore;
            if (problems)
                problems->append(unreadable(cardsDir, folder, e));
        }
        uids.save();
    }
    if (count)
        *count = written;
    return out;
}

void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    if (const int e = writePrivateFile(path, bytes))
        throwErrno(e);
}

} // namespace velmora::vcard
