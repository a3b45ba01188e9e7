/*
 * Looks up a card's birthday by its first ten visible bytes and parses the text only when those
 * bytes are new.
 */
#include "search/cardscan.h"

#include "platform/dates.h"

#include <cstring>

namespace velmora {

const BirthdayDates::Seen& BirthdayDates::seen(const SearchedCard& card)
{
    static_assert(sizeof(quint64) + sizeof(quint16) == 10);
    const QByteArrayView visible = card.visible(Field::Birthday);
    char bytes[10] = {};
    std::memcpy(bytes, visible.data(), size_t(std::min<qsizetype>(visible.size(), 10)));
    std::pair<quint64, quint16> raw;
    std::memcpy(&raw.first, bytes, sizeof raw.first);
    std::memcpy(&raw.second, bytes + sizeof raw.first, sizeof raw.second);
    auto it = m_seen.constFind(raw);
    if (it != m_seen.constEnd())
        return *it;
    Seen s;
    s.date = parseDate(card.text(Field::Birthday));
    if (s.date)
        s.year = s.date->year();
    else
        s.yearless = parseYearless(card.text(Field::Birthday));
    // Text that is no date is stored too, so it is parsed once. A later insert can move the entry,
    // so the reference must not be kept.
    return *m_seen.insert(raw, s);
}

} // namespace velmora
