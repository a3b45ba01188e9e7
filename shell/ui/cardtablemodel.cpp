/*
 * Turns card records into compact rows and serves them as a flat, read-only table. Reading a
 * folder packs the visible bytes of each card's fields into a row; setRows then hands the rows to
 * the model, and data decodes a single cell when a view asks for it. Packing and decoding share
 * one slot order, given by the column table with the birthday after it. Row tags carry a record
 * number and folder as one text and can be read back into a card reference.
 */
#include "shell/ui/cardtablemodel.h"

#include "platform/cp936.h"
#include "platform/dates.h"
#include "platform/errors.h"

#include <array>
#include <cstring>

namespace velmora {

namespace {

// An entry's position fixes both its table column, three further on, and its slot in the packed
// bytes, so moving an entry moves both together.
struct Column
{
    const char16_t* header;
    Field field;
    int widthTwips;
};

// Columns 4 to 16; columns 1 to 3 are the name, the age and the sex.
constexpr std::array<Column, 13> FieldColumns { {
    { u"英文名字", Field::EnglishName, 1000 },
    { u"所在单位", Field::Company, 0 },
    { u"所在部门", Field::Department, 0 },
    { u"担任职务", Field::Position, 0 },
    { u"手机", Field::Mobile, 0 },
    { u"传呼机", Field::Pager, 0 },
    { u"电话(私人)", Field::Phone, 0 },
    { u"OICQ", Field::OicqNumber, 0 },
    { u"E_Mail", Field::Email, 0 },
    { u"联系地址", Field::MailingAddress, 0 },
    { u"邮编(私人)", Field::PostalCode, 0 },
    { u"公司地址", Field::CompanyAddress, 0 },
    { u"邮编(公司)", Field::CompanyPostalCode, 0 },
} };

// A row keeps the visible bytes of the columns' fields (element 0 of the
// list fields), then of the birthday: first one length byte per field, then
// the bytes one after another. A large folder's rows take a fraction of the
// padded fields' room.
constexpr size_t KeptFields = FieldColumns.size() + 1;

// Slots 0 to 12 follow the column table and slot 13 is the birthday, which has no column of its
// own and serves only the age.
Field keptField(size_t slot)
{
    return slot < FieldColumns.size() ? FieldColumns[slot].field : Field::Birthday;
}

// The bytes of a slot start after the 14 length bytes and the lengths of all slots before it: with
// lengths 3 and 5 in front, slot 2 starts at 14 + 3 + 5 = 22. A row that was never packed has no
// length bytes and gives an empty text.
QString packedText(const QByteArray& bytes, size_t slot)
{
    if (bytes.size() < qsizetype(KeptFields))
        return {};
    const auto* lengths = reinterpret_cast<const unsigned char*>(bytes.constData());
    qsizetype at = qsizetype(KeptFields);
    for (size_t i = 0; i < slot; ++i)
        at += lengths[i];
    return cp936::decode(bytes.constData() + at, lengths[slot]);
}

} // namespace

// Record 42 in /a gives 0000000042/a. The folder is appended after the number is filled in, so a
// percent sign in a path is not taken for a placeholder.
QString cardRowTag(int record, const QString& folder)
{
    return QStringLiteral("%1").arg(record, 10, 10, QLatin1Char('0')) + folder;
}

bool parseCardRowTag(const QString& tag, CardRef* ref)
{
    bool ok = false;
    const int n = tag.left(10).toInt(&ok);
    // A short text such as 42 is a number too, but lacks the full ten-digit part. On failure *ref
    // stays untouched.
    if (!ok || tag.size() < 10)
        return false;
    ref->record = n;
    ref->folder = tag.mid(10);
    return true;
}

// Works in two passes: the first collects views of the fields and adds up their sizes, the second
// copies them into a buffer sized once. The views point into the card, so the copying has to end
// before the card goes away.
CardRow makeCardRow(int record, const CardRecord& card)
{
    CardRow row;
    row.record = record;
    row.man = card.sex();
    row.text = cardListText(card);
    std::array<QByteArrayView, KeptFields> kept;
    qsizetype total = qsizetype(KeptFields);
    for (size_t i = 0; i < KeptFields; ++i) {
        // The kept fields are at most 100 bytes wide: a length fits a byte.
        kept[i] = card.visible(keptField(i));
        total += kept[i].size();
    }
    row.fields.resize(total);
    char* out = row.fields.data();
    for (size_t i = 0; i < KeptFields; ++i)
        out[i] = char(static_cast<unsigned char>(kept[i].size()));
    // Skips the length bytes; from here the field bytes follow in the same slot order.
    out += KeptFields;
    for (const QByteArrayView& b : kept) {
        std::memcpy(out, b.data(), size_t(b.size()));
        out += b.size();
    }
    return row;
}

// Both lists are filled in step, so the same index means the same card in each. A read error
// part-way empties both again, so the caller gets no half-read folder.
bool listFolderRows(
    CardStore&, const QString& folder, QList<CardEntry>* entries, QList<CardRow>* rows, QString* problem)
{
    entries->clear();
    rows->clear();
    try {
        CardFolder(folder).forEachCard([&](int n, const CardRecord& card) {
            CardRow row = makeCardRow(n, card);
            // The entry copies the text before the row is moved away below. The row's own folder
            // stays empty, which makes it follow the model's folder.
            entries->append({ row.text, { folder, n }, row.man });
            rows->append(std::move(row));
        });
    } catch (const FileError& e) {
        entries->clear();
        rows->clear();
        if (problem)
            *problem = e.description();
        return false;
    }
    if (problem)
        problem->clear();
    return true;
}

CardTableModel::CardTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int CardTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CardTableModel::columnCount(const QModelIndex& parent) const
{
    // Without columns the view has no header either, until setRows brings the first row.
    return parent.isValid() || !m_hasColumns ? 0 : ColumnCount;
}

// Columns count from 0 here: column 3 is the first entry of the column table, and 15 the last.
QString CardTableModel::header(int column)
{
    switch (column) {
    case 0:
        return QStringLiteral("姓名");
    case 1:
        return QStringLiteral("年龄");
    case 2:
        return QStringLiteral("性别");
    default:
        if (column >= 3 && column < ColumnCount)
            return QString::fromUtf16(FieldColumns[size_t(column - 3)].header);
        return {};
    }
}

int CardTableModel::widthTwips(int column)
{
    switch (column) {
    case 0:
        return 800;
    case 1:
    case 2:
        return 400;
    default:
        return column >= 3 && column < ColumnCount ? FieldColumns[size_t(column - 3)].widthTwips : 0;
    }
}

// Expects a column from 0 to 15, which data checks beforehand; from 3 on, the column less three is
// the packed slot.
QString CardTableModel::cell(const CardRow& row, int column) const
{
    switch (column) {
    case 0:
        return row.text;
    case 1: {
        // The birthday sits in the slot right after the table's fields. The age is worked out on
        // each request, so it follows the day set by setToday.
        const QString birthday = packedText(row.fields, FieldColumns.size());
        const std::optional<int> age = ageFromBirthday(birthday, m_today);
        // An empty birthday, or a text that is no date, gives no age.
        return age ? QString::number(*age) : QStringLiteral("不详");
    }
    case 2:
        return sexText(row.man);
    default:
        return packedText(row.fields, size_t(column - 3));
    }
}

QVariant CardTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= ColumnCount)
        return {};
    const CardRow& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cell(row, index.column());
    case Qt::DecorationRole:
        if (index.column() == 0)
            return row.man ? m_man : m_woman;
        return {};
    // The roles from here on describe the whole row and answer the same in each column.
    case TagRole:
        return cardRowTag(row.record, folderOf(row));
    case RecordRole:
        return row.record;
    case FolderRole:
        return folderOf(row);
    case ManRole:
        return row.man;
    default:
        return {};
    }
}

QVariant CardTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && m_hasColumns)
        return header(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void CardTableModel::setRows(const QString& folder, QList<CardRow> rows)
{
    beginResetModel();
    m_folder = folder;
    m_rows = std::move(rows);
    // Nothing sets this back, so a later empty folder or clear still shows the headers. The model
    // reset around it also covers the columns appearing.
    if (!m_rows.isEmpty())
        m_hasColumns = true;
    endResetModel();
}

// Rows with a folder of their own and the shared folder are renamed separately, keeping what
// follows the old path: moving /d/a to /d/b turns /d/a/x into /d/b/x.
void CardTableModel::followFolderMove(const QString& oldPath, const QString& newPath)
{
    bool moved = false;
    // A row without its own folder must stay that way, as it takes the new path from m_folder.
    for (CardRow& row : m_rows)
        if (!row.folder.isEmpty() && row.folder.startsWith(oldPath)) {
            row.folder = newPath + row.folder.mid(oldPath.size());
            moved = true;
        }
    if (m_folder.startsWith(oldPath) && !m_folder.isEmpty()) {
        m_folder = newPath + m_folder.mid(oldPath.size());
        moved = true;
    }
    if (moved && !m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), { TagRole });
}

// Drops only the rows; the folder and the columns stay.
void CardTableModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void CardTableModel::setSexIcons(const QIcon& man, const QIcon& woman)
{
    m_man = man;
    m_woman = woman;
    // Only the first column draws the icons, so the other columns need no repaint. An empty table
    // has no last row to name.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), { Qt::DecorationRole });
}

} // namespace velmora
