#include "search/searchedcard.h"

#include "platform/cp936.h"

namespace velmora {

namespace {

constexpr Field kSearched[] = {
    Field::Name,
    Field::WebName,
    Field::EName,
    Field::PinYin,
    Field::Sex,
    Field::Birthday,
    Field::Note,
    Field::Tele,
    Field::ComTele,
    Field::Fax,
    Field::ComFax,
    Field::EMail,
    Field::ComEMail,
    Field::Letter,
    Field::Address,
    Field::ComAddress,
    Field::ComLetter,
};

} // namespace

std::span<const Field> searchedFields()
{
    return kSearched;
}

const std::array<int, FieldCount>& SearchedCard::firstElements()
{
    static const std::array<int, FieldCount> first = [] {
        std::array<int, FieldCount> out;
        out.fill(-1);
        int at = 0;
        for (Field f : kSearched) {
            out[size_t(f)] = at;
            at += fieldInfo(f).count;
        }
        if (at != Elements)
            qFatal("the searched fields have %d elements, not %d", at, Elements);
        return out;
    }();
    return first;
}

SearchedCard::SearchedCard(const CardRecord& card)
{
    int k = 0;
    quint16 at = 0;
    for (Field f : kSearched)
        for (int e = 0; e < fieldInfo(f).count; ++e, ++k) {
            const QByteArrayView v = f == Field::Sex
                ? QByteArrayView(card.fieldBytes(f, e), fieldInfo(f).width)
                : card.visible(f, e);
            std::memcpy(m_own.data() + at, v.data(), size_t(v.size()));
            at = quint16(at + v.size());
            std::memcpy(m_ownEnds.data() + 2 * k, &at, 2);
        }
    point(m_own.data(), m_ownEnds.data());
}

QString SearchedCard::text(Field f, int element) const
{
    const QByteArrayView v = visible(f, element);
    return cp936::decode(v.data(), v.size());
}

bool SearchedCard::sex() const
{
    // Any non-zero 16-bit value counts as true, as a stored boolean does.
    const QByteArrayView v = visible(Field::Sex);
    return v.size() == 2 && (v[0] != 0 || v[1] != 0);
}

} // namespace velmora
