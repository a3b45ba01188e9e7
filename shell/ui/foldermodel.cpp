/*
 * Keeps a tree of card folders in step with the disk and serves it to item views. Nodes hang under
 * an invisible top node, and a QModelIndex carries a raw node pointer, so nodeOf and indexOf
 * convert between the two sides. A node can stand unread, with just a flag for its arrow, until a
 * view's fetchMore or a path lookup reaches load, which reads the disk and inserts the rows. The
 * folder operations call the disk function first, since it may throw, and touch the rows
 * afterwards. Changes to rows or looks raise a shared counter, and while it is above zero
 * fetchMore does nothing.
 */
#include "shell/ui/foldermodel.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "shell/ui/shellicons.h"
#include "store/cardfolders.h"
#include "store/folderwalk.h"

#include <QIconEngine>
#include <QPainter>

#include <algorithm>

namespace velmora {

// One folder in the tree. A parent owns its children through unique_ptr, so growing or shrinking
// the vector moves the pointers and not the nodes: the raw Node* in model indexes and in parent
// stays good until the node itself is erased.
struct FolderModel::Node
{
    QString name;
    QString path;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    int number = 0;
    // True also for a folder known to have no sub-folders, which needs no read. While it is false,
    // children is empty.
    bool loaded = false;
    bool mayHaveChildren = true; // before reading: whether the disk showed sub-folders
    bool open = false;
    // Set by a failed read and held until takeLoadError collects it; meanwhile canFetchMore
    // answers no, so the folder is not read again at each layout.
    QString loadError;

    // Found by a linear search among the siblings, so it follows insertions and removals without a
    // stored number to update. Gives 0 for the top node and -1 for a node its parent does not
    // list.
    int row() const
    {
        if (!parent)
            return 0;
        const auto& siblings = parent->children;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == this)
                return int(i);
        return -1;
    }
};

namespace {

// Marks the model as changing its rows: views and testers that ask for more
// rows from inside the change notifications are answered later.
struct Changing
{
    explicit Changing(int& depth)
        : m_depth(depth)
    {
        // A counter rather than a flag because changes nest: createFolder may call load, which
        // raises it from 1 to 2 and back to 1. The destructor lowers it on early returns and on a
        // thrown FileError too.
        ++m_depth;
    }
    ~Changing() { --m_depth; }
    int& m_depth;
};

// One picture for normal and another while selected, each drawn from its own
// icon at the size asked for.
class SelectedLookEngine final : public QIconEngine
{
public:
    SelectedLookEngine(QIcon normal, QIcon selected)
        : m_normal(std::move(normal))
        , m_selected(std::move(selected))
    {
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The selected picture is asked for in Normal mode, so the style's selection tint is not
        // laid over the open folder.
        pick(mode).paint(
            painter, rect, Qt::AlignCenter, mode == QIcon::Selected ? QIcon::Normal : mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return pick(mode).pixmap(size, mode == QIcon::Selected ? QIcon::Normal : mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return pick(mode).actualSize(size, QIcon::Normal, state);
    }
    QIconEngine* clone() const override { return new SelectedLookEngine(m_normal, m_selected); }

private:
    const QIcon& pick(QIcon::Mode mode) const { return mode == QIcon::Selected ? m_selected : m_normal; }
    QIcon m_normal;
    QIcon m_selected;
};

} // namespace

// The combined icon copies m_closed and m_open, so both must be declared before it in the class.
// QIcon takes ownership of the engine.
FolderModel::FolderModel(QObject* parent)
    : QAbstractItemModel(parent)
    , m_top(std::make_unique<Node>())
    , m_closed(shellIcon(QStringLiteral("folder")))
    , m_open(shellIcon(QStringLiteral("folder-open")))
    , m_openWhenSelected(new SelectedLookEngine(m_closed, m_open))
{
    // The top node has no folder behind it. Counting it as read keeps canFetchMore and load from
    // trying its empty path.
    m_top->loaded = true;
}

FolderModel::~FolderModel() = default;

std::unique_ptr<FolderModel::Node> FolderModel::makeNode(
    const QString& name, const QString& path, bool mayHaveChildren)
{
    auto n = std::make_unique<Node>();
    n->name = name;
    n->path = path;
    // Numbers count upwards and are not reused until setCardsPath starts again at 1. A renamed
    // folder keeps its number, while a folder moved into a target already read gets a new node and
    // so a new number.
    n->number = m_nextNumber++;
    n->mayHaveChildren = mayHaveChildren;
    // A folder the disk showed no sub-folder in has nothing left to read.
    n->loaded = !mayHaveChildren;
    return n;
}

void FolderModel::setCardsPath(const QString& cardsPath)
{
    const Changing changing(m_changing);
    // The old root goes and a new one comes, as two row changes rather than a
    // reset: a view may ask for the new root's folders as soon as it is there.
    dropChildren(m_top.get());
    // Must come before makeNode, so that the new root gets number 1.
    m_nextNumber = 1;
    beginInsertRows({}, 0, 0);
    auto root = makeNode(QStringLiteral("我的名片夹"), cardsPath, true);
    root->parent = m_top.get();
    m_top->children.push_back(std::move(root));
    endInsertRows();
}

// An invalid index stands for the top node, so callers that need a real folder check isValid
// themselves.
FolderModel::Node* FolderModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_top.get();
}

QModelIndex FolderModel::indexOf(const Node* node) const
{
    if (!node || node == m_top.get())
        return {};
    return createIndex(node->row(), 0, const_cast<Node*>(node));
}

QModelIndex FolderModel::rootIndex() const
{
    return m_top->children.empty() ? QModelIndex() : indexOf(m_top->children.front().get());
}

// Walks down from the root, at each level taking the child whose path begins the one sought. The
// closing separator keeps similar names apart: "/c/A/" does not begin "/c/AB/x/", but "/c/AB/"
// does. An unread folder on the way is read through load rather than fetchMore, so the lookup also
// works inside a change, as createFolder needs. When a read fails there are no children to follow
// and the result is invalid.
QModelIndex FolderModel::index(const QString& path)
{
    QModelIndex at = rootIndex();
    while (at.isValid()) {
        const Node* n = nodeOf(at);
        if (n->path == path)
            return at;
        if (!path.startsWith(n->path))
            return {};
        if (canFetchMore(at))
            load(at);
        QModelIndex next;
        for (const auto& child : n->children)
            if (path.startsWith(child->path)) {
                next = indexOf(child.get());
                break;
            }
        at = next;
    }
    return {};
}

// Searches the nodes already in the tree and reads nothing, so a folder below an unread one is not
// found. The top node's own number is 0, which the first test keeps out.
QModelIndex FolderModel::indexOfNumber(int number) const
{
    if (number <= 0)
        return {};
    std::vector<const Node*> pending { m_top.get() };
    while (!pending.empty()) {
        const Node* n = pending.back();
        pending.pop_back();
        if (n->number == number)
            return indexOf(n);
        for (const auto& c : n->children)
            pending.push_back(c.get());
    }
    return {};
}

QString FolderModel::folderFromIndex(const QModelIndex& index)
{
    return index.isValid() ? index.data(PathRole).toString() : QString();
}

QString FolderModel::folderName(const QModelIndex& index)
{
    return index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
}

bool FolderModel::isRoot(const QModelIndex& index)
{
    // The root's parent is the top node, which indexOf turns into an invalid index.
    return index.isValid() && !index.parent().isValid();
}

bool FolderModel::isLoaded(const QModelIndex& index) const
{
    return nodeOf(index)->loaded;
}

QModelIndex FolderModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* p = nodeOf(parent);
    if (column != 0 || row < 0 || row >= int(p->children.size()))
        return {};
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex FolderModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return indexOf(nodeOf(child)->parent);
}

int FolderModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int FolderModel::columnCount(const QModelIndex&) const
{
    return 1;
}

// For an unread node the answer comes from the flag, so a view can draw the arrow without reading
// the folder.
bool FolderModel::hasChildren(const QModelIndex& parent) const
{
    const Node* n = nodeOf(parent);
    return n->loaded ? !n->children.empty() : n->mayHaveChildren;
}

bool FolderModel::canFetchMore(const QModelIndex& parent) const
{
    const Node* n = nodeOf(parent);
    return !n->loaded && n->mayHaveChildren && n->loadError.isEmpty();
}

void FolderModel::fetchMore(const QModelIndex& parent)
{
    // Asked from inside a change's notifications: the view asks again once
    // the change is done (canFetchMore still says so).
    if (m_changing == 0)
        load(parent);
}

// Reads one level and inserts it as rows. On failure the node stays unread with the error kept in
// it, and nothing is thrown to the caller.
void FolderModel::load(const QModelIndex& parent)
{
    const Changing changing(m_changing);
    Node* n = nodeOf(parent);
    if (n->loaded)
        return;
    QList<SubFolder> subs;
    try {
        subs = loadSubfolders(n->path);
    } catch (const FileError& e) {
        // Views ask for rows while laying out, where no message may open; the
        // view that expanded the node takes the error and reports it.
        n->loadError = e.description();
        return;
    }
    // Set before the rows are announced: a view that asks canFetchMore during the insertion
    // already gets no.
    n->loaded = true;
    if (subs.isEmpty()) {
        // The arrow goes: there is nothing to open.
        emit dataChanged(parent, parent);
        return;
    }
    // The last row is inclusive: three sub-folders are rows 0 to 2. The empty case has returned
    // above, as 0 to -1 is no valid range.
    beginInsertRows(parent, 0, int(subs.size()) - 1);
    for (const SubFolder& s : subs) {
        auto c = makeNode(s.name, s.path, s.hasSubfolders);
        c->parent = n;
        n->children.push_back(std::move(c));
    }
    endInsertRows();
}

// Taking the error also clears it, which lets canFetchMore say yes again and so allows another
// try.
QString FolderModel::takeLoadError(const QModelIndex& index)
{
    Node* n = nodeOf(index);
    return std::exchange(n->loadError, QString());
}

QVariant FolderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* n = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return n->name;
    case Qt::DecorationRole:
        // An expanded node shows the open folder whether selected or not; a collapsed one shows it
        // just while selected.
        return n->open ? m_open : m_openWhenSelected;
    case PathRole:
        return n->path;
    case NodeNumberRole:
        return n->number;
    default:
        return {};
    }
}

Qt::ItemFlags FolderModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void FolderModel::setOpenLook(const QModelIndex& index, bool open)
{
    const Changing changing(m_changing);
    Node* n = nodeOf(index);
    if (!index.isValid() || n->open == open)
        return;
    n->open = open;
    emit dataChanged(index, index, { Qt::DecorationRole });
}

// An existing folder gives an invalid index before anything is touched. A failure on disk throws
// before any row changes.
QModelIndex FolderModel::createFolder(const QModelIndex& parent, const QString& name, int row)
{
    const Changing changing(m_changing);
    Node* p = nodeOf(parent);
    if (!parent.isValid())
        return {};
    const QString path = p->path + name + QLatin1Char('/');
    if (isFolder(path))
        return {};
    // The qualified name reaches the disk function; unqualified, the member of the same name would
    // be found.
    velmora::createFolder(p->path, name);
    if (!p->loaded) {
        // Reading the parent's sub-folders brings the new one in with the rest.
        p->mayHaveChildren = true;
        load(parent);
        return index(path);
    }
    // A row outside the list means the end. With three children, -1 and 5 both become 3, while 1
    // stays 1 and pushes the later ones down.
    const int at = row < 0 || row > int(p->children.size()) ? int(p->children.size()) : row;
    beginInsertRows(parent, at, at);
    // A folder just made is empty, so its node counts as read and shows no arrow.
    auto c = makeNode(name, path, false);
    c->parent = p;
    p->children.insert(p->children.begin() + at, std::move(c));
    endInsertRows();
    return this->index(at, 0, parent);
}

// The early return matters: removing rows 0 to -1 is not a valid range for beginRemoveRows.
void FolderModel::dropChildren(Node* node)
{
    if (node->children.empty())
        return;
    beginRemoveRows(indexOf(node), 0, int(node->children.size()) - 1);
    node->children.clear();
    endRemoveRows();
}

// The node object and its row stay the same, so the index passed in is still right and is
// returned. The root cannot be renamed.
QModelIndex FolderModel::renameFolder(const QModelIndex& folder, const QString& name)
{
    const Changing changing(m_changing);
    Node* n = nodeOf(folder);
    if (!folder.isValid() || isRoot(folder))
        return {};
    const QString oldPath = n->path;
    const QString newPath = velmora::renameFolder(oldPath, name);
    // The sub-folders are read again from the new path at the next expansion.
    const bool had = n->loaded ? !n->children.empty() : n->mayHaveChildren;
    dropChildren(n);
    n->loaded = !had;
    n->mayHaveChildren = had;
    n->loadError.clear();
    n->name = name;
    n->path = newPath;
    emit dataChanged(folder, folder);
    emit folderMoved(oldPath, newPath);
    return folder;
}

void FolderModel::deleteFolder(const QModelIndex& folder)
{
    const Changing changing(m_changing);
    Node* n = nodeOf(folder);
    if (!folder.isValid() || isRoot(folder))
        return;
    int err = 0;
    // The disk goes first: if it fails, the exception leaves the node in place.
    if (!velmora::deleteFolder(n->path, &err))
        throw FileError(errorDescription(err), err);
    Node* p = n->parent;
    const int row = n->row();
    beginRemoveRows(indexOf(p), row, row);
    // Destroys the node with its whole subtree; n must not be used after this.
    p->children.erase(p->children.begin() + row);
    endRemoveRows();
}

// Climbs from the target to the root looking for the folder. Moving A into A/B is refused, since
// the climb from B meets A; the same test refuses A into A.
bool FolderModel::canMoveInto(const QModelIndex& folder, const QModelIndex& target)
{
    if (!folder.isValid() || !target.isValid() || isRoot(folder))
        return false;
    for (QModelIndex up = target; up.isValid(); up = up.parent())
        if (up == folder)
            return false;
    return true;
}

QModelIndex FolderModel::moveFolder(const QModelIndex& folder, const QModelIndex& target)
{
    const Changing changing(m_changing);
    if (!canMoveInto(folder, target))
        return {};
    Node* n = nodeOf(folder);
    Node* t = nodeOf(target);
    const QString oldPath = n->path;
    const QString newPath = velmora::moveFolder(oldPath, t->path);
    // This and the name are copied now because erasing the row destroys n. The target's node
    // survives, since canMoveInto has ruled out a target below the folder.
    const bool had = n->loaded ? !n->children.empty() : n->mayHaveChildren;
    const QString name = n->name;
    Node* from = n->parent;
    const int row = n->row();
    beginRemoveRows(indexOf(from), row, row);
    from->children.erase(from->children.begin() + row);
    endRemoveRows();
    emit folderMoved(oldPath, newPath);
    // The removal may have shifted the target's row.
    const QModelIndex into = indexOf(t);
    if (!t->loaded) {
        // An unread target lists the moved folder with the rest when it is read.
        t->mayHaveChildren = true;
        emit dataChanged(into, into);
        return {};
    }
    const int at = int(t->children.size());
    beginInsertRows(into, at, at);
    // The moved folder gets a fresh node. Its sub-folders, if it had any, are unread and will be
    // fetched from the new path.
    auto c = makeNode(name, newPath, had);
    c->parent = t;
    t->children.push_back(std::move(c));
    endInsertRows();
    return index(at, 0, into);
}

} // namespace velmora
