#pragma once
// One card as the searches see it: the visible bytes of the fields they read,
// taken from a card record or straight from the search cache, never copied.

#include "store/cardrecord.h"

#include <QByteArrayView>
#include <QString>

#include <array>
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
    // Views into `card`, which must outlive this.
    explicit SearchedCard(const CardRecord& card);

    // The visible bytes of a searched field's element (the sex flag whole).
    QByteArrayView visible(Field f, int element = 0) const { return m_views[size_t(indexOf(f) + element)]; }
    // Its visible text.
    QString text(Field f, int element = 0) const;
    bool sex() const;

    // The position of a field's first element among the Elements; -1 when
    // the field is not searched.
    static int indexOf(Field f) { return firstElements()[size_t(f)]; }
    // For the search cache: element `index` in cache order.
    void setElement(int index, QByteArrayView bytes) { m_views[size_t(index)] = bytes; }
    QByteArrayView element(int index) const { return m_views[size_t(index)]; }

private:
    static const std::array<int, FieldCount>& firstElements();

    std::array<QByteArrayView, Elements> m_views {};
};

} // namespace velmora
