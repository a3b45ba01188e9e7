#pragma once
// Going through the cards of many folders fast: each distinct birthday text
// is read as a date once per search. The cards themselves are read by
// CardFolder::forEachCard, a folder's record file in blocks.

#include "platform/dates.h"
#include "search/searchedcard.h"

#include <QDate>
#include <QHash>

#include <optional>

namespace velmora {

// The Birthday field read as a date, remembered by its visible bytes.
class BirthdayDates final
{
public:
    std::optional<QDate> of(const SearchedCard& card) { return seen(card).date; }
    // The month and day of a birthday without a year.
    std::optional<MonthDay> yearlessOf(const SearchedCard& card) { return seen(card).yearless; }
    // The year of that date, worked out once per distinct birthday as well.
    std::optional<int> yearOf(const SearchedCard& card)
    {
        const Seen& s = seen(card);
        return s.date ? std::optional<int>(s.year) : std::nullopt;
    }

private:
    struct Seen
    {
        std::optional<QDate> date;
        std::optional<MonthDay> yearless;
        int year = 0;
    };
    const Seen& seen(const SearchedCard& card);

    // The field's visible bytes (at most ten), padded with NULs, as the key.
    QHash<std::pair<quint64, quint16>, Seen> m_seen;
};

} // namespace velmora
