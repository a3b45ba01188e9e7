#pragma once
// One card as it lies on disk: 40 fields in a fixed order, 6145 bytes. The
// record keeps its bytes, so a card read and written again is byte-identical,
// and a reader decodes only the fields it looks at.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <cstring>

namespace velmora {

enum class Field : int {
    Name,
    Nickname,
    EnglishName,
    NamePinyin,
    Sex,
    Birthday,
    Nationality,
    IcqNumber,
    BloodType,
    Specialities,
    Hobbies,
    Mobile,
    Fax,
    Phone,
    Pager,
    Email,
    HomePage,
    MailingAddress,
    HomeAddress,
    BusRoute,
    PostalCode,
    Note,
    OicqNumber,
    Photo,
    ProfessionalTitle,
    CompanyPhone,
    CompanyFax,
    CompanyEmail,
    CompanyWebsite,
    Company,
    Department,
    Position,
    CompanyHead,
    CompanyAddress,
    CompanyBusRoute,
    CompanyMailingAddress,
    CompanyPostalCode,
    CompanyTaxNumber,
    CompanyBank,
    CompanyAccount,
};

inline constexpr int FieldCount = 40;
inline constexpr int RecordSize = 6145;

struct FieldInfo
{
    const char* name; // the field's own name, e.g. "ComTele"
    int offset; // byte offset in the record
    int width; // width of one element in bytes
    int count; // elements (1 for a plain field)
};

const FieldInfo& fieldInfo(Field f);
// Looks a field up by its name, compared without regard to case; false when none.
bool fieldByName(QStringView name, Field* out);

// The visible text of a stored field: up to the first NUL, spaces (U+0020 only)
// removed from both ends.
QString fieldText(QStringView raw);
// The same rule on raw bytes before decoding.
QString fieldText(const char* bytes, int width);
// The bytes that visible text decodes from: up to the first NUL, spaces removed
// from both ends (a NUL or a space never occurs inside a double-byte character).
inline QByteArrayView visibleBytes(const char* bytes, int width);
// Removes U+0020 from both ends, nothing else.
QString trimSpaces(QStringView text);

class CardRecord final
{
public:
    CardRecord() { clear(); }

    void clear() { m_bytes.fill(0); }

    // Visible text (FieldText) of a field element.
    QString text(Field f, int element = 0) const;
    // Stores text into a field element: encoded, space-padded, cut to the width.
    // False when the field does not hold the text as given (see cp936::encodeField).
    bool setText(Field f, const QString& text, int element = 0);
    // All elements of a list field, visible text, empty ones included.
    QStringList elements(Field f) const;

    // True = man ("男"); stored as -1, woman as 0.
    bool sex() const;
    void setSex(bool man);

    const char* fieldBytes(Field f, int element = 0) const;
    // visibleBytes of a field element.
    QByteArrayView visible(Field f, int element = 0) const
    {
        return visibleBytes(fieldBytes(f, element), fieldInfo(f).width);
    }

    const std::array<char, RecordSize>& bytes() const { return m_bytes; }
    std::array<char, RecordSize>& bytes() { return m_bytes; }

    bool operator==(const CardRecord&) const = default;

private:
    std::array<char, RecordSize> m_bytes;
};

// Searching runs this on every field element of every card: the padding is
// skipped a machine word at a time.
inline QByteArrayView visibleBytes(const char* bytes, int width)
{
    const void* nul = std::memchr(bytes, 0, size_t(width));
    const char* begin = bytes;
    const char* end = nul ? static_cast<const char*>(nul) : bytes + width;
    // Fields are padded with spaces to their width: skip the padding a machine
    // word at a time before the last few bytes one by one.
    constexpr quint64 Spaces = 0x2020202020202020ULL;
    quint64 w;
    while (end - begin >= qsizetype(sizeof w)) {
        std::memcpy(&w, end - sizeof w, sizeof w);
        if (w != Spaces)
            break;
        end -= sizeof w;
    }
    while (end > begin && end[-1] == ' ')
        --end;
    while (end - begin >= qsizetype(sizeof w)) {
        std::memcpy(&w, begin, sizeof w);
        if (w != Spaces)
            break;
        begin += sizeof w;
    }
    while (begin < end && *begin == ' ')
        ++begin;
    return QByteArrayView(begin, end - begin);
}

// "男" for a man, "女" for a woman.
QString sexText(bool man);

} // namespace velmora
