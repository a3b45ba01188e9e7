#pragma once
// Going through the cards of many folders fast: each distinct birthday text
// is read as a date once per search. The cards themselves are read by
// CardFolder::forEachCard, a folder's record file in blocks.

#include "store/cardrecord.h"

#include <QDate>
#include <QHash>

#include <optional>

namespace velmora {

// The Birthday field read as a date, remembered by its stored bytes.
class BirthdayDates final
{
public:
    std::optional<QDate> of(const CardRecord& card);

private:
    // The field's ten bytes as the key.
    QHash<std::pair<quint64, quint16>, std::optional<QDate>> m_seen;
};

} // namespace velmora
