/*
 * Turns stored card records into list entries, choosing each entry's text and reading a folder's
 * cards.
 */
#include "store/cardentry.h"

#include "platform/errors.h"

namespace velmora {

QString cardListText(const CardRecord& card)
{
    QString t = card.text(Field::Name);
    if (t.isEmpty())
        t = card.text(Field::EnglishName);
    if (t.isEmpty())
        t = card.text(Field::Nickname);
    return t;
}

bool listFolderCards(const QString& folder, QList<CardEntry>* out)
{
    out->clear();
    try {
        CardFolder(folder).forEachCard([&](int n, const CardRecord& card) {
            out->append({ cardListText(card), { folder, n }, card.sex() });
        });
    } catch (const FileError&) {
        // An error partway can leave entries already appended; clearing them keeps a half-read
        // folder from passing as complete.
        out->clear();
        return false;
    }
    return true;
}

} // namespace velmora
