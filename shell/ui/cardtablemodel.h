#pragma once
// The all-columns card table of the right pane: one row per card of the
// listed folder, sixteen columns. A row keeps the raw bytes of its columns'
// fields and decodes them when a view asks, so a large folder lists at the
// speed of reading it.

#include "store/ui/cardlistmodel.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QDate>
#include <QIcon>
#include <QList>

namespace velmora {

struct CardRow
{
    int record = 0;
    bool man = false;
    QString text; // column 1, the entry text of the name list
    QByteArray fields; // the visible bytes of the fields of columns 4 to 16 and the birthday, packed
    QString folder; // the row's own folder (the rows of a search); empty: the model's folder
};

// The row tag: the record number in ten digits followed by the folder path.
QString cardRowTag(int record, const QString& folder);
// Reads a row tag back; false when it holds no record number.
bool parseCardRowTag(const QString& tag, CardRef* ref);

// The row of a card as the table shows it.
CardRow makeCardRow(int record, const CardRecord& card);

// Reads a folder's cards once for both lists, ascending. Unreadable cards are
// left out; false when the folder itself could not be read, with why in `problem`.
bool listFolderRows(CardStore& store, const QString& folder, QList<CardEntry>* entries, QList<CardRow>* rows,
    QString* problem = nullptr);

class CardTableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Roles { TagRole = Qt::UserRole + 1, RecordRole, FolderRole, ManRole };
    static constexpr int ColumnCount = 16;

    explicit CardTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Replaces the rows; the columns appear with the first folder that has a
    // card. `folder` may be empty when every row names its own.
    void setRows(const QString& folder, QList<CardRow> rows);
    void clear();
    // The rows' folder is oldPath or below it and now lives under newPath.
    void followFolderMove(const QString& oldPath, const QString& newPath);
    const QString& folder() const { return m_folder; }
    const CardRow& row(int r) const { return m_rows.at(r); }
    CardRef cardRef(int r) const { return { folderOf(m_rows.at(r)), m_rows.at(r).record }; }

    // Ages are counted against this day.
    void setToday(const QDate& today) { m_today = today; }
    void setSexIcons(const QIcon& man, const QIcon& woman);

    // The header texts, left to right.
    static QString header(int column);
    // The widths of columns 1 to 4 in twips; 0 for the view's default.
    static int widthTwips(int column);

private:
    QString cell(const CardRow& row, int column) const;
    const QString& folderOf(const CardRow& row) const { return row.folder.isEmpty() ? m_folder : row.folder; }

    QString m_folder;
    QList<CardRow> m_rows;
    bool m_hasColumns = false;
    QDate m_today = QDate::currentDate();
    QIcon m_man;
    QIcon m_woman;
};

} // namespace velmora
