#pragma once
// One card as it lies on disk: 40 fields in a fixed order, 6145 bytes. The
// record keeps its bytes, so a card read and written again is byte-identical,
// and a reader decodes only the fields it looks at.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace velmora {

enum class Field : int {
    Name, WebName, EName, PinYin, Sex, Birthday, Nation, ICQUIN, Blood, Speciality,
    Love, Palm, Fax, Tele, BP, EMail, WWW, Letter, Address, Path,
    ZIP, Note, OICQ, Photo, ZhiCheng, ComTele, ComFax, ComEMail, ComWWW, Com,
    ComPart, Position, ComBoss, ComAddress, ComPath, ComLetter, ComZip, ComTaxNo, ComKaiHu, ComBillNo,
};

inline constexpr int FieldCount = 40;
inline constexpr int RecordSize = 6145;

struct FieldInfo
{
    const char* name; // the field's own name, e.g. "ComTele"
    int offset;       // byte offset in the record
    int width;        // width of one element in bytes
    int count;        // elements (1 for a plain field)
};

const FieldInfo& fieldInfo(Field f);
// Looks a field up by its name, compared without regard to case; false when none.
bool fieldByName(QStringView name, Field* out);

// The visible text of a stored field: up to the first NUL, spaces (U+0020 only)
// removed from both ends.
QString fieldText(QStringView raw);
// The same rule on raw bytes before decoding.
QString fieldText(const char* bytes, int width);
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
    void setText(Field f, const QString& text, int element = 0);
    // All elements of a list field, visible text, empty ones included.
    QStringList elements(Field f) const;

    // True = man ("男"); stored as -1, woman as 0.
    bool sex() const;
    void setSex(bool man);

    const char* fieldBytes(Field f, int element = 0) const;

    const std::array<char, RecordSize>& bytes() const { return m_bytes; }
    std::array<char, RecordSize>& bytes() { return m_bytes; }

    bool operator==(const CardRecord&) const = default;

private:
    std::array<char, RecordSize> m_bytes;
};

// "男" for a man, "女" for a woman.
QString sexText(bool man);

} // namespace velmora
