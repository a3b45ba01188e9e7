// The folder tree and the two card lists of the main window: listing a
// folder, opening a card, moving cards, and the commands of "名片夹".

#include "shell/ui/mainwindow.h"

#include "controls/ui/button.h"
#include "editor/ui/cardeditor.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "platform/ui/uifont.h"
#include "shell/ui/cardlistcommands.h"
#include "shell/ui/cardviews.h"
#include "shell/ui/foldertreeview.h"
#include "shell/ui/logopanel.h"
#include "shell/ui/movecardsdialog.h"
#include "shell/ui/quickfindbox.h"
#include "store/cardfolder.h"
#include "store/cardfolders.h"
#include "store/cardrecord.h"

#include <QHeaderView>
#include <QLabel>

#include <cerrno>

namespace velmora {

QModelIndex MainWindow::selectedFolder() const
{
    return m_folderTree->currentFolder();
}

QString MainWindow::selectedFolderName() const
{
    return FolderModel::folderName(selectedFolder());
}

QString MainWindow::selectedFolderPath() const
{
    return FolderModel::folderFromIndex(selectedFolder());
}

bool MainWindow::hasFoldersBesidesRoot() const
{
    const QModelIndex root = m_folderTree->rootFolder();
    return root.isValid() && m_folderTree->folders()->hasChildren(root);
}

void MainWindow::updateCount()
{
    // A folder that could not be read has no count: its cards are there, unseen.
    m_countPanel->setText(m_listProblem.isEmpty()
            ? QString::number(m_cardList.rowCount()) + QStringLiteral(" 个名片")
            : QStringLiteral("无法读取这个名片夹"));
}

void MainWindow::listFolderCards(const QString& folder)
{
    QList<CardEntry> entries;
    QList<CardRow> rows;
    m_tableModel.setToday(today());
    // Cards that cannot be read are left out; an unreadable folder lists
    // nothing and says why where its cards would be.
    listFolderRows(m_store, folder, &entries, &rows, &m_listProblem);
    m_logoPanel->setProblem(m_listProblem.isEmpty()
            ? QString()
            : QStringLiteral("无法读取这个名片夹里的名片：%1").arg(m_listProblem));
    m_cardList.setEntries(std::move(entries));
    showRows(folder, std::move(rows));
}

void MainWindow::showRows(const QString& folder, QList<CardRow> rows)
{
    const bool any = !rows.isEmpty();
    if (any) {
        // The header measures its sections in bold: from the face the rows
        // use, set when it first has sections to measure.
        keepBoldToRegularFace(m_cardTable->header());
        m_tableModel.setRows(folder, std::move(rows));
    } else {
        m_tableModel.clear();
    }
    if (any) {
        // The first four columns take their set widths, the others the view's
        // default; each widens to show its header and its values uncut (the
        // set widths cut a three-character name in this font), but no column
        // grows wider than a long address needs. The values measured are the
        // rows on screen and a few more (the header's precision).
        QHeaderView* header = m_cardTable->header();
        const int widest = twips::toPixelsX(3600);
        for (int c = 0; c < CardTableModel::ColumnCount; ++c) {
            const int set
                = c < 4 ? twips::toPixelsX(CardTableModel::widthTwips(c)) : header->defaultSectionSize();
            m_cardTable->resizeColumnToContents(c); // the wider of header and values
            const int fit = header->sectionSize(c);
            header->resizeSection(c, qMax(set, qMin(fit, widest)));
        }
    }
}

void MainWindow::showFolder(const QModelIndex& folder)
{
    if (!folder.isValid())
        return;
    listFolderCards(FolderModel::folderFromIndex(folder));
    // A search in the find box goes on in the folder clicked.
    m_quickFind->folderChanged();
    m_editor->clearEditor();
    updateCount();
    showCardTable();
    showTableOrLogo();
}

void MainWindow::showTableOrLogo()
{
    // Only while the right pane shows the table (or the logo panel in its place), not the editor.
    if (m_editor->isVisible())
        return;
    if (m_tableModel.rowCount() == 0) {
        m_cardTable->hide();
        m_logoPanel->show();
        m_logoPanel->raise();
    } else {
        m_logoPanel->hide();
        m_cardTable->show();
    }
}

namespace {
// A list entry whose folder is gone (moved or deleted by another window or
// program) opens nothing: its record number would name another card, or none.
bool refuseStale(QWidget* parent, const CardRef& ref)
{
    if (isFolder(ref.folder))
        return false;
    messages::show(parent, messages::Icon::None, errorDescription(ENOENT));
    return true;
}
} // namespace

void MainWindow::openCard(const CardRef& ref)
{
    // A click is a command of its own: what fails is shown here.
    try {
        m_editor->loadCard(ref.record, ref.folder);
        m_editor->showCardDetails(ref.folder);
    } catch (const FileError& e) {
        showCommandError(e);
        return;
    }
    showEditorPages();
}

void MainWindow::openFromList(int row)
{
    if (m_cardList.selectedRows().size() > 1 || row < 0 || row >= m_cardList.rowCount())
        return;
    const CardRef ref = m_cardList.entry(row).ref;
    if (refuseStale(this, ref))
        return;
    openCard(ref);
}

void MainWindow::openFromTable(int row)
{
    if (row < 0 || row >= m_tableModel.rowCount())
        return;
    CardRef ref;
    if (!parseCardRowTag(
            m_tableModel.data(m_tableModel.index(row, 0), CardTableModel::TagRole).toString(), &ref))
        return;
    if (refuseStale(this, ref))
        return;
    openCard(ref);
}

void MainWindow::moveSelectedCardsTo(const QString& folder)
{
    QList<CardRef> moved;
    try {
        moveSelectedCardsWithProgress(this, m_cardList, folder, &moved);
    } catch (const CardChanged& e) {
        // A listed card was changed by another program: the list is read again.
        showCommandError(e);
        listFolderCards(selectedFolderPath());
    } catch (const MoveIncomplete& e) {
        // Cards stand in both folders: the list shows what the disk holds.
        showCommandError(e);
        listFolderCards(selectedFolderPath());
    } catch (const FileError& e) {
        // The cards handled so far stay moved.
        showCommandError(e);
    }
    forgetMovedCards(moved);
}

void MainWindow::forgetMovedCards(const QList<CardRef>& cards)
{
    if (!cards.isEmpty())
        emit cardsMoved(cards);
}

void MainWindow::followFolderMove(const QString& oldPath, const QString& newPath)
{
    m_cardList.followFolderMove(oldPath, newPath);
    m_tableModel.followFolderMove(oldPath, newPath);
    m_editor->followFolderMove(oldPath, newPath);
}

namespace {
QString namePrompt(const QString& first)
{
    return first + QStringLiteral("\n\n") + folderNameRule();
}
} // namespace

void MainWindow::addFolder(bool inside)
{
    const QModelIndex node = selectedFolder();
    if (!node.isValid())
        return;
    const QModelIndex parent = inside ? node : node.parent();
    if (!parent.isValid())
        return; // the root has no folder beside it
    const QString name
        = trimSpaces(messages::input(this, namePrompt(QStringLiteral("输入要创建的书架的名称："))));
    if (name.isEmpty())
        return;
    // A folder of that name exists already: nothing is shown, nothing added.
    const QModelIndex made
        = m_folderTree->folders()->createFolder(parent, name, inside ? -1 : node.row() + 1);
    if (made.isValid() && inside)
        m_folderTree->expand(parent);
}

void MainWindow::renameSelectedFolder()
{
    const QModelIndex node = selectedFolder();
    if (!node.isValid() || FolderModel::isRoot(node))
        return;
    const QString name = trimSpaces(messages::input(this, namePrompt(QStringLiteral("输入新名字："))));
    if (name.isEmpty())
        return;
    const bool listed = !m_editor->isEditable();
    // The lists, the table and the editor follow the new path (followFolderMove);
    // a refused name leaves everything as it was.
    m_folderTree->folders()->renameFolder(node, name);
    // The sub-folders are read again from the new path.
    m_folderTree->collapse(node);
    m_folderTree->expand(node);
    // A listed folder shows its cards anew under the new name.
    if (listed && m_folderTree->currentFolder() == node)
        showFolder(node);
}

void MainWindow::deleteSelectedFolder()
{
    const QModelIndex node = selectedFolder();
    if (!node.isValid() || FolderModel::isRoot(node))
        return;
    // Cards that could not be read would go unseen with the folder.
    QString unread;
    QList<CardEntry> entries;
    QList<CardRow> rows;
    QString question = QStringLiteral(
        "你确定要删除这个名片夹吗?如果这样做，它的下级所有名片夹也将会被删除，想清楚哦！！！");
    if (!listFolderRows(m_store, FolderModel::folderFromIndex(node), &entries, &rows, &unread))
        question
            = QStringLiteral(
                  "这个名片夹里的名片无法读取（%1），列表中没有显示它们；删除名片夹也会删除这些名片。\n\n")
                  .arg(unread)
            + question;
    const auto answer
        = messages::show(this, messages::Icon::None, question, {}, QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    const QPersistentModelIndex parent = node.parent();
    m_folderTree->folders()->deleteFolder(node);
    // The deleted folder's cards are gone; show the folder above it.
    m_folderTree->setCurrentFolder(parent);
    showFolder(parent);
}

void MainWindow::reorganiseFolders()
{
    MoveCardsDialog dialog(m_store, m_cardList, this);
    connect(&dialog, &MoveCardsDialog::folderMoved, this, &MainWindow::followFolderMove);
    dialog.setWindowTitle(QStringLiteral("你可以通过拖拽来改变各种间的父子关系"));
    dialog.okButton()->hide();
    dialog.exec();
    if (dialog.changed())
        rebuildTree();
}

void MainWindow::moveCardsToFolder()
{
    MoveCardsDialog dialog(m_store, m_cardList, this);
    connect(&dialog, &MoveCardsDialog::cardsMoved, this, &MainWindow::forgetMovedCards);
    connect(&dialog, &MoveCardsDialog::folderMoved, this, &MainWindow::followFolderMove);
    connect(&dialog, &MoveCardsDialog::cardsChangedOnDisk, this,
        [this] { listFolderCards(selectedFolderPath()); });
    dialog.exec();
    if (dialog.changed())
        rebuildTree();
}

void MainWindow::expandAllFolders(bool expanded)
{
    m_folderTree->expandAllFolders(expanded);
    if (!expanded) {
        m_cardList.clear();
        m_tableModel.clear();
        // The count says what the emptied list holds.
        updateCount();
    }
}

void MainWindow::rebuildTree()
{
    m_folderTree->resetRoot(m_store.cardsPath());
    // The lists keep what they showed; the root becomes the current folder.
    m_folderTree->setCurrentFolder(m_folderTree->rootFolder());
}

} // namespace velmora
