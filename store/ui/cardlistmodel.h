#pragma once
// The program's current card list (the name list under the folder tree): a
// folder click fills it, a search replaces it, the editor appends to it, and
// export and print work on its entries.

#include "store/cardentry.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QItemSelectionModel>
#include <QList>

namespace velmora {

class CardListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { FolderRole = Qt::UserRole + 1, RecordRole, ManRole };

    explicit CardListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    const QList<CardEntry>& entries() const { return m_entries; }
    const CardEntry& entry(int row) const { return m_entries.at(row); }
    void setEntries(QList<CardEntry> entries);
    void append(const CardEntry& entry);
    void clear();
    // The row of the entry with this card, or -1.
    int rowOf(const CardRef& ref) const;
    // Removes the entry of this card if the list shows it; true when one was removed.
    bool remove(const CardRef& ref);
    void removeRow(int row);
    // Removes the entries of these cards, neighbouring rows together.
    void removeCards(const QList<CardRef>& refs);
    // Entries of cards in oldPath or below it now name newPath instead: the
    // folder was renamed or moved.
    void followFolderMove(const QString& oldPath, const QString& newPath);

    // The small icons of the entries, by sex; none until set.
    void setSexIcons(const QIcon& man, const QIcon& woman);

    // The selection of the list, shared by every window that works on it.
    QItemSelectionModel* selection() { return &m_selection; }
    // Selected rows, ascending.
    QList<int> selectedRows() const;
    // The focused selected entry ("the selected entry"), or -1 when none is selected.
    int currentSelectedRow() const;

private:
    QList<CardEntry> m_entries;
    QItemSelectionModel m_selection;
    QIcon m_man;
    QIcon m_woman;
};

} // namespace velmora
