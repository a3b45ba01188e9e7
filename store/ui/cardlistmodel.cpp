/*
 * Holds the card entries in one flat list that Qt views read through the model interface, together
 * with the selection on it. Every change of rows runs between the matching begin and end calls,
 * which keeps views and selection in step; changes within a row emit dataChanged instead. remove()
 * finds its row with rowOf() and passes it to removeRow(), while removeCards() takes many cards in
 * one pass.
 */
#include "store/ui/cardlistmodel.h"

#include "platform/errors.h"

#include <QHash>
#include <QMimeData>
#include <QSet>

namespace velmora {

// The selection is bound to this model for its whole life, so rows reset or removed here drop out
// of it by themselves.
CardListModel::CardListModel(QObject* parent)
    : QAbstractListModel(parent)
    , m_selection(this)
{
}

int CardListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant CardListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const CardEntry& e = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return e.text;
    case Qt::DecorationRole:
        return e.man ? m_man : m_woman;
    case FolderRole:
        return e.ref.folder;
    case RecordRole:
        return e.ref.record;
    case ManRole:
        return e.man;
    default:
        return {};
    }
}

Qt::ItemFlags CardListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList CardListModel::mimeTypes() const
{
    return { QStringLiteral("text/plain") };
}

QMimeData* CardListModel::mimeData(const QModelIndexList&) const
{
    // Dragged cards carry only this marker; the drop takes the list's selection.
    auto* m = new QMimeData;
    m->setText(QStringLiteral("cards:cards"));
    return m;
}

void CardListModel::setEntries(QList<CardEntry> entries)
{
    // The reset also clears the selection and the current entry; a caller that wants them kept
    // must set them again.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

void CardListModel::append(const CardEntry& entry)
{
    const int row = int(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.append(entry);
    endInsertRows();
}

void CardListModel::clear()
{
    setEntries({});
}

void CardListModel::followFolderMove(const QString& oldPath, const QString& newPath)
{
    for (qsizetype row = 0; row < m_entries.size(); ++row) {
        QString& folder = m_entries[row].ref.folder;
        if (!folder.startsWith(oldPath))
            continue;
        // oldPath must end in the separator, or a sibling folder sharing the prefix would match
        // too. With /c/a/ moved to /c/b/, an entry in /c/a/x/ becomes /c/b/x/.
        folder = newPath + folder.mid(oldPath.size());
        const QModelIndex i = index(int(row));
        emit dataChanged(i, i, { FolderRole });
    }
}

int CardListModel::rowOf(const CardRef& ref) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).ref == ref)
            return i;
    return -1;
}

bool CardListModel::remove(const CardRef& ref)
{
    const int row = rowOf(ref);
    if (row < 0)
        return false;
    removeRow(row);
    return true;
}

void CardListModel::removeRow(int row)
{
    beginRemoveRows({}, row, row);
    m_entries.removeAt(row);
    endRemoveRows();
}

void CardListModel::removeCards(const QList<CardRef>& refs)
{
    // Grouping the records by folder makes each row's test a hash lookup instead of a scan of
    // refs.
    QHash<QString, QSet<int>> gone;
    for (const CardRef& r : refs)
        gone[r.folder].insert(r.record);
    // From the last row up, so the rows still to remove keep their numbers.
    for (int row = int(m_entries.size()) - 1; row >= 0;) {
        auto isGone = [&](int r) {
            const CardRef& ref = m_entries.at(r).ref;
            const auto it = gone.constFind(ref.folder);
            return it != gone.constEnd() && it->contains(ref.record);
        };
        if (!isGone(row)) {
            --row;
            continue;
        }
        // Grows the run towards the top: when rows 1, 2 and 4 are to go, row 4 goes first, then 1
        // and 2 in one removal.
        int first = row;
        while (first > 0 && isGone(first - 1))
            --first;
        beginRemoveRows({}, first, row);
        m_entries.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }
}

void CardListModel::setSexIcons(const QIcon& man, const QIcon& woman)
{
    m_man = man;
    m_woman = woman;
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1), { Qt::DecorationRole });
}

QList<int> CardListModel::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& i : m_selection.selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CardListModel::currentSelectedRow() const
{
    // The current entry can be unselected, so it counts only while selected; otherwise the topmost
    // selected row stands in.
    const QModelIndex cur = m_selection.currentIndex();
    if (cur.isValid() && m_selection.isSelected(cur))
        return cur.row();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

} // namespace velmora
