/*
 * Maps the fixed 6145-byte card record to readable fields. One table gives the place of each
 * field, and the accessors turn a Field and an element number into a byte range from it, decoding
 * or encoding the text on demand. Table order, enum order and the layout on disk must therefore
 * agree. Sex stands apart as a 16-bit value with its own accessors.
 */
#include "store/cardrecord.h"

#include "platform/cp936.h"

#include <cstring>

namespace velmora {

namespace {

// Rows hold name, offset, element width and element count, in the order of the Field enum, since
// fieldInfo() indexes by it. "Tele" starts at 563 with five elements of 20 bytes, so "BP" starts
// at 663. Names can differ from the enumerators, as "Palm" does for Field::Mobile.
constexpr std::array<FieldInfo, FieldCount> kFields { {
    { "Name", 0, 10, 1 },
    { "WebName", 10, 10, 1 },
    { "EName", 20, 20, 1 },
    { "PinYin", 40, 30, 1 },
    { "Sex", 70, 2, 1 },
    { "Birthday", 72, 10, 1 },
    { "Nation", 82, 16, 1 },
    { "ICQUIN", 98, 20, 1 },
    { "Blood", 118, 5, 1 },
    { "Speciality", 123, 200, 1 },
    { "Love", 323, 200, 1 },
    { "Palm", 523, 20, 1 },
    { "Fax", 543, 20, 1 },
    { "Tele", 563, 20, 5 },
    { "BP", 663, 20, 2 },
    { "EMail", 703, 100, 5 },
    { "WWW", 1203, 250, 4 },
    { "Letter", 2203, 60, 1 },
    { "Address", 2263, 60, 1 },
    { "Path", 2323, 200, 1 },
    { "ZIP", 2523, 6, 1 },
    { "Note", 2529, 980, 1 },
    { "OICQ", 3509, 20, 1 },
    { "Photo", 3529, 20, 1 },
    { "ZhiCheng", 3549, 20, 1 },
    { "ComTele", 3569, 20, 10 },
    { "ComFax", 3769, 20, 5 },
    { "ComEMail", 3869, 100, 5 },
    { "ComWWW", 4369, 250, 5 },
    { "Com", 5619, 50, 1 },
    { "ComPart", 5669, 40, 1 },
    { "Position", 5709, 20, 1 },
    { "ComBoss", 5729, 10, 1 },
    { "ComAddress", 5739, 60, 1 },
    { "ComPath", 5799, 200, 1 },
    { "ComLetter", 5999, 60, 1 },
    { "ComZip", 6059, 6, 1 },
    { "ComTaxNo", 6065, 20, 1 },
    { "ComKaiHu", 6085, 40, 1 },
    { "ComBillNo", 6125, 20, 1 },
} };

// Adds up widths while checking each offset; the last row ends at 6125 + 20 = 6145. A row left out
// or resized alone stops the build.
constexpr bool layoutIsContiguous()
{
    int at = 0;
    for (const auto& f : kFields) {
        if (f.offset != at)
            return false;
        at += f.width * f.count;
    }
    return at == RecordSize;
}
static_assert(layoutIsContiguous(), "card fields must follow one another and fill 6145 bytes");

} // namespace

const FieldInfo& fieldInfo(Field f)
{
    return kFields[size_t(f)];
}

// Leaves *out untouched when no name matches.
bool fieldByName(QStringView name, Field* out)
{
    for (int i = 0; i < FieldCount; ++i) {
        if (name.compare(QLatin1StringView(kFields[size_t(i)].name), Qt::CaseInsensitive) == 0) {
            *out = Field(i);
            return true;
        }
    }
    return false;
}

QString trimSpaces(QStringView text)
{
    qsizetype b = 0, e = text.size();
    // Text made of spaces alone ends with b equal to e and gives an empty string.
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.mid(b, e - b).toString();
}

QString fieldText(QStringView raw)
{
    qsizetype nul = raw.indexOf(QChar(0));
    return trimSpaces(nul < 0 ? raw : raw.left(nul));
}

QString fieldText(const char* bytes, int width)
{
    const QByteArrayView v = visibleBytes(bytes, width);
    return cp936::decode(v.data(), v.size());
}

const char* CardRecord::fieldBytes(Field f, int element) const
{
    const FieldInfo& info = fieldInfo(f);
    Q_ASSERT(element >= 0 && element < info.count);
    // Element 2 of "Tele" begins at 563 + 2 * 20 = 603. The element range is only asserted, so
    // callers must keep to it.
    return m_bytes.data() + info.offset + qsizetype(element) * info.width;
}

QString CardRecord::text(Field f, int element) const
{
    return fieldText(fieldBytes(f, element), fieldInfo(f).width);
}

bool CardRecord::setText(Field f, const QString& text, int element)
{
    const FieldInfo& info = fieldInfo(f);
    // Sex is no text field; it goes through setSex().
    Q_ASSERT(f != Field::Sex);
    Q_ASSERT(element >= 0 && element < info.count);
    return cp936::encodeField(
        text, m_bytes.data() + info.offset + qsizetype(element) * info.width, info.width);
}

QStringList CardRecord::elements(Field f) const
{
    QStringList out;
    for (int i = 0; i < fieldInfo(f).count; ++i)
        out << text(f, i);
    return out;
}

bool CardRecord::sex() const
{
    const char* p = m_bytes.data() + fieldInfo(Field::Sex).offset;
    // Any non-zero 16-bit value counts as true, as a stored boolean does.
    return p[0] != 0 || p[1] != 0;
}

void CardRecord::setSex(bool man)
{
    char* p = m_bytes.data() + fieldInfo(Field::Sex).offset;
    // Two bytes of 0xFF read as -1 in either byte order.
    p[0] = p[1] = man ? char(0xFF) : char(0);
}

QString sexText(bool man)
{
    return man ? QStringLiteral("男") : QStringLiteral("女");
}

} // namespace velmora
