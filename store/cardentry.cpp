#include "store/cardentry.h"

namespace velmora {

QString cardListText(const CardRecord& card)
{
    QString t = card.text(Field::Name);
    if (t.isEmpty())
        t = card.text(Field::EName);
    if (t.isEmpty())
        t = card.text(Field::WebName);
    return t;
}

bool listFolderCards(CardStore& store, const QString& folder, QList<CardEntry>* out)
{
    out->clear();
    return readFolderCards(store, folder, [&](int n, const CardRecord& card) {
        out->append({cardListText(card), {folder, n}, card.sex()});
    });
}

} // namespace velmora
