/*
 * Numbers the elements of the searched fields in one run and reads cards by those numbers. The
 * order of kSearched fixes the numbering: firstElements() maps a field to its first number, and
 * places() maps a number to its bytes in a record. fromRecord() serves cards built on a record,
 * while text() and sex() go through visible() and so work on cache cards too.
 */
#include "search/searchedcard.h"

#include "platform/cp936.h"

namespace velmora {

namespace {

constexpr Field kSearched[] = {
    Field::Name,
    Field::Nickname,
    Field::EnglishName,
    Field::NamePinyin,
    Field::Sex,
    Field::Birthday,
    Field::Note,
    Field::Phone,
    Field::CompanyPhone,
    Field::Fax,
    Field::CompanyFax,
    Field::Email,
    Field::CompanyEmail,
    Field::MailingAddress,
    Field::HomeAddress,
    Field::CompanyAddress,
    Field::CompanyMailingAddress,
};

} // namespace

std::span<const Field> searchedFields()
{
    return kSearched;
}

const std::array<int, FieldCount>& SearchedCard::firstElements()
{
    // Built once, on first use. With one element each for Name and Nickname, EnglishName would
    // start at 2.
    static const std::array<int, FieldCount> first = [] {
        std::array<int, FieldCount> out;
        out.fill(-1);
        int at = 0;
        for (Field f : kSearched) {
            out[size_t(f)] = at;
            at += fieldInfo(f).count;
        }
        // A wrong total would leave zeroed places at the end or cut elements off in places().
        if (at != Elements)
            qFatal("the searched fields have %d elements, not %d", at, Elements);
        return out;
    }();
    return first;
}

const std::array<SearchedCard::Place, SearchedCard::Elements>& SearchedCard::places()
{
    static const std::array<Place, Elements> all = [] {
        std::array<Place, Elements> out {};
        size_t k = 0;
        for (Field f : kSearched)
            for (int e = 0; e < fieldInfo(f).count && k < out.size(); ++e)
                out[k++] = { fieldInfo(f).offset + e * fieldInfo(f).width, fieldInfo(f).width };
        return out;
    }();
    return all;
}

QByteArrayView SearchedCard::fromRecord(int index) const
{
    const Place& p = places()[size_t(index)];
    const char* bytes = m_record->bytes().data() + p.offset;
    // The sex flag is a number, kept whole.
    if (index == indexOf(Field::Sex))
        return QByteArrayView(bytes, p.width);
    return visibleBytes(bytes, p.width);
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
    // Testing both bytes makes their order irrelevant.
    return v.size() == 2 && (v[0] != 0 || v[1] != 0);
}

} // namespace velmora
