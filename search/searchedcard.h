#pragma once
// One card as the searches see it: the visible bytes of the fields they read,
// taken from a card record or straight from the search cache, never copied.

#include "store/cardrecord.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstring>
#include <optional>
#include <span>

namespace velmora {

// The fields a search or the birthday list reads, in the order the search
// cache keeps them. A field read by a search must be listed here.
std::span<const Field> searchedFields();

class SearchedCard final
{
public:
    // Every element of the searched fields (five telephones, ten company telephones, ...).
    static constexpr int Elements = 42;

    SearchedCard() = default;
    // The card's searched fields where they lie; `card` must outlive this.
    explicit SearchedCard(const CardRecord& card)
        : m_record(&card)
    {
    }

    // The visible bytes of a searched field's element (the sex flag whole).
    QByteArrayView visible(Field f, int element = 0) const { return this->element(indexOf(f) + element); }
    // Its visible text.
    QString text(Field f, int element = 0) const;
    bool sex() const;

    // The position of a field's first element among the Elements; -1 when
    // the field is not searched.
    static int indexOf(Field f) { return firstElements()[size_t(f)]; }

    // The elements in cache order: their bytes one after another in `data`,
    // and at `ends` where each ends, from the start of data, in two bytes.
    void point(const char* data, const char* ends)
    {
        m_data = data;
        m_ends = ends;
    }
    QByteArrayView element(int index) const
    {
        if (m_record)
            return fromRecord(index);
        const quint16 begin = index ? endOf(index - 1) : 0;
        return QByteArrayView(m_data + begin, endOf(index) - begin);
    }

    // The bytes of `count` elements from `first` on as one view, where they
    // lie back to back (a card of the search cache); empty for a record.
    std::optional<QByteArrayView> elementsTogether(int first, int count) const
    {
        if (m_record)
            return std::nullopt;
        const quint16 begin = first ? endOf(first - 1) : 0;
        return QByteArrayView(m_data + begin, endOf(first + count - 1) - begin);
    }

private:
    static const std::array<int, FieldCount>& firstElements();
    // Where each element lies in a record, and how wide it is.
    struct Place
    {
        int offset;
        int width;
    };
    static const std::array<Place, Elements>& places();
    quint16 endOf(int index) const
    {
        quint16 v;
        std::memcpy(&v, m_ends + 2 * qsizetype(index), 2);
        return v;
    }

    QByteArrayView fromRecord(int index) const;

    const CardRecord* m_record = nullptr;
    const char* m_data = nullptr;
    const char* m_ends = nullptr;
};

} // namespace velmora
