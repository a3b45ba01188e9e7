#pragma once
// Going through the cards of many folders fast: each distinct birthday text
// is read as a date once per search. The cards themselves are read by
// CardFolder::forEachCard, a folder's record file in blocks.

#include "search/searchedcard.h"

#include <QDate>
#include <QHash>

#include <optional>

namespace velmora {

// The Birthday field read as a date, remembered by its visible bytes.
class BirthdayDates final
{
public:
    std::optional<QDate> of(const SearchedCard& card);

private:
    // The field's visible bytes (at most ten), padded with NULs, as the key.
    QHash<std::pair<quint64, quint16>, std::optional<QDate>> m_seen;
};

} // namespace velmora
