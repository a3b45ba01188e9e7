#pragma once
// The rows of the details list: the card on screen as labelled items, in the
// order and under the conditions of the card text.

#include "store/cardrecord.h"

#include <QList>
#include <QString>

namespace velmora {

struct DetailRow
{
    QString label;
    QString value;
    bool operator==(const DetailRow&) const = default;
};

// relation: the card folder relative to the Cards directory, "\" between names.
QList<DetailRow> cardDetailRows(const CardRecord& card, const QString& relation);

} // namespace velmora
