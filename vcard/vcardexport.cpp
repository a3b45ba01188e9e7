#include "vcard/vcardexport.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "store/cardfolder.h"
#include "vcard/vcardwriter.h"

#include <QFile>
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

QByteArray exportCards(CardStore& store, const QList<CardRef>& cards, Version v, int* count)
{
    const QString cardsDir = store.cardsPath();
    const QString photos = store.photosPath();
    QByteArray out;
    int written = 0;
    QString folder, relation;
    CardRecord card;
    for (const CardRef& ref : cards) {
        try {
            if (ref.folder != folder) {
                folder = ref.folder;
                relation = relationPath(cardsDir, folder);
            }
            card = CardFolder(ref.folder).read(ref.record);
        } catch (const FileError&) {
            continue;
        }
        out += writeVcard(card, v, relation, cardPhoto(photos, card));
        ++written;
    }
    if (count)
        *count = written;
    return out;
}

QByteArray exportFolders(CardStore& store, const QStringList& folders, Version v, int* count)
{
    const QString cardsDir = store.cardsPath();
    const QString photos = store.photosPath();
    QByteArray out;
    int written = 0;
    for (const QString& folder : folders) {
        const QString relation = relationPath(cardsDir, folder);
        try {
            CardFolder(folder).forEachCard([&](int, const CardRecord& card) {
                out += writeVcard(card, v, relation, cardPhoto(photos, card));
                ++written;
            });
        } catch (const FileError&) {
            // An unreadable folder adds nothing; the others are still written.
        }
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
