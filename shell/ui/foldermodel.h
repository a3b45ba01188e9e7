#pragma once
// The card folders as an item model: one root "我的名片夹" over the Cards
// directory and a node per folder below it. A folder's sub-folders are read
// when a view first asks for them (fetchMore). Creating, renaming, deleting
// and moving folders go through the model, which changes the disk first and
// then its rows, so every view of it follows.

#include <QAbstractItemModel>
#include <QIcon>

#include <memory>
#include <vector>

namespace velmora {

class FolderModel final : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Roles {
        PathRole = Qt::UserRole + 1, // the folder's path, ending in the separator
        NodeNumberRole, // unique within the model; the root is 1
    };

    explicit FolderModel(QObject* parent = nullptr);
    ~FolderModel() override;

    // Drops every node and puts a root over the Cards directory, not yet read.
    void setCardsPath(const QString& cardsPath);

    QModelIndex rootIndex() const;
    // The node of a folder path, reading the folders on the way as needed;
    // invalid when no such folder is in the tree.
    QModelIndex index(const QString& path);
    using QAbstractItemModel::index;
    QModelIndex indexOfNumber(int number) const;
    static QString folderFromIndex(const QModelIndex& index);
    static QString folderName(const QModelIndex& index);
    static bool isRoot(const QModelIndex& index);
    // Whether the node's sub-folders have been read.
    bool isLoaded(const QModelIndex& index) const;

    // The operations throw FileError and leave the model unchanged on failure.
    // Creates a folder under parent and places its node at row (-1: last).
    // Invalid when a folder of that name exists already (nothing is changed).
    QModelIndex createFolder(const QModelIndex& parent, const QString& name, int row = -1);
    // Renames the folder; its sub-folders are read again from the new path.
    QModelIndex renameFolder(const QModelIndex& folder, const QString& name);
    // Deletes the folder with everything below it.
    void deleteFolder(const QModelIndex& folder);
    // Moves the folder into target, as its last node. Gives the moved node
    // (invalid while the target's sub-folders are unread: reading them brings
    // it in). Check canMoveInto first.
    QModelIndex moveFolder(const QModelIndex& folder, const QModelIndex& target);
    // Whether folder can move into target: not into itself or below itself.
    static bool canMoveInto(const QModelIndex& folder, const QModelIndex& target);

    // The open-folder picture for an expanded node.
    void setOpenLook(const QModelIndex& index, bool open);
    // The description of the last failed read of the node's sub-folders, taken
    // once; empty when it read well. A failed node is read again next time.
    QString takeLoadError(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A folder (and everything below it) now lives under another path:
    // renamed or moved. Lists and the editor re-point their cards.
    void folderMoved(const QString& oldPath, const QString& newPath);

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;
    std::unique_ptr<Node> makeNode(const QString& name, const QString& path, bool mayHaveChildren);
    void dropChildren(Node* node);
    // Reads the node's sub-folders now.
    void load(const QModelIndex& parent);

    std::unique_ptr<Node> m_top; // invisible; holds the root
    int m_nextNumber = 1;
    int m_changing = 0; // nesting of the changes under way
    QIcon m_closed;
    QIcon m_open;
    QIcon m_openWhenSelected; // closed, open while selected
};

} // namespace velmora
