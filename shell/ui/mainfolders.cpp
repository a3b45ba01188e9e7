// The folder tree and the two card lists of the main window: listing a
// folder, opening a card, moving cards, and the commands of "名片夹".

#include "shell/ui/mainwindow.h"

#include "controls/ui/button.h"
#include "editor/ui/cardeditor.h"
#include "platform/errors.h"
#include "platform/ui/messages.h"
#include "platform/paths.h"
#include "platform/ui/twips.h"
#include "shell/ui/foldertree.h"
#include "shell/ui/frmgo.h"
#include "shell/ui/logopanel.h"
#include "store/cardfolders.h"
#include "store/cardrecord.h"

#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QTreeView>

namespace velmora {

QTreeWidgetItem* MainWindow::selectedNode() const
{
    QTreeWidgetItem* item = m_tree->currentItem();
    return item && !FolderTree::isPlaceholder(item) ? item : nullptr;
}

QString MainWindow::selectedFolderName() const
{
    const QTreeWidgetItem* item = selectedNode();
    return item ? item->text(0) : QString();
}

QString MainWindow::selectedFolderPath() const { return FolderTree::tag(selectedNode()); }

bool MainWindow::hasFoldersBesidesRoot() const
{
    const QTreeWidgetItem* root = m_tree->root();
    return root && root->childCount() > 0;
}

void MainWindow::updateCount()
{
    m_panel1->setText(QString::number(m_cardList.rowCount()) + QStringLiteral(" 个名片"));
}

void MainWindow::listFolderCards(const QString& folder)
{
    QList<CardEntry> entries;
    QList<CardRow> rows;
    m_table.setToday(today());
    // Cards that cannot be read are left out; an unreadable folder lists nothing.
    listFolderRows(m_store, folder, &entries, &rows);
    m_cardList.setEntries(std::move(entries));
    const bool any = !rows.isEmpty();
    if (any)
        m_table.setRows(folder, std::move(rows));
    else
        m_table.clear();
    if (any) {
        // The first four columns take their set widths, the others the view's
        // default; each widens to show its header and its values uncut (the
        // set widths cut a three-character name in this font), but no column
        // grows wider than a long address needs.
        QHeaderView* header = m_lvAll->header();
        const int widest = twips::toPixelsX(3600);
        for (int c = 0; c < CardTableModel::ColumnCount; ++c) {
            const int set = c < 4 ? twips::toPixelsX(CardTableModel::widthTwips(c)) : header->defaultSectionSize();
            m_lvAll->resizeColumnToContents(c); // the wider of header and values
            const int fit = header->sectionSize(c);
            header->resizeSection(c, qMax(set, qMin(fit, widest)));
        }
    }
}

void MainWindow::nodeClick(QTreeWidgetItem* node)
{
    if (!node || FolderTree::isPlaceholder(node))
        return;
    // Each step stands alone: a failing one does not stop the others.
    try {
        listFolderCards(FolderTree::tag(node));
    } catch (...) {
    }
    try {
        m_editor->clearEditor();
    } catch (...) {
    }
    updateCount();
    showLvall();
    if (m_table.rowCount() == 0) {
        m_lvAll->hide();
        m_logoPanel->show();
        m_logoPanel->raise();
    } else {
        m_logoPanel->hide();
        m_lvAll->show();
    }
}

void MainWindow::openFromList(int row)
{
    if (m_cardList.selectedRows().size() > 1 || row < 0 || row >= m_cardList.rowCount())
        return;
    const CardEntry& e = m_cardList.entry(row);
    try {
        m_editor->loadCard(e.ref.record, e.ref.folder);
    } catch (...) {
    }
    try {
        m_editor->showCardDetails(e.ref.folder);
    } catch (...) {
    }
    showTscards();
}

void MainWindow::openFromTable(int row)
{
    if (row < 0 || row >= m_table.rowCount())
        return;
    CardRef ref;
    if (!parseCardRowTag(m_table.data(m_table.index(row, 0), CardTableModel::TagRole).toString(), &ref))
        return;
    try {
        m_editor->loadCard(ref.record, ref.folder);
    } catch (...) {
    }
    try {
        m_editor->showCardDetails(ref.folder);
    } catch (...) {
    }
    showTscards();
}

void MainWindow::moveSelectedCardsTo(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QList<int> rows = m_cardList.selectedRows();
    QList<CardRef> moved;
    try {
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            const CardEntry entry = m_cardList.entry(*it);
            moveCard(entry.ref.record, entry.ref.folder, folder, { entry.text });
            m_cardList.removeRow(*it);
            moved << entry.ref;
        }
    } catch (const CardChanged& e) {
        messages::show(this, messages::Icon::None, e.description());
        listFolderCards(selectedFolderPath());
    } catch (const FileError& e) {
        // The cards handled so far stay moved.
        messages::show(this, messages::Icon::None, e.description());
    }
    forgetMovedCards(moved);
}

void MainWindow::forgetMovedCards(const QList<CardRef>& cards)
{
    if (!cards.isEmpty())
        emit cardsMoved(cards);
}

namespace {
QString namePrompt(const QString& first)
{
    return first + QStringLiteral("\n\n") + folderNameRule();
}
} // namespace

void MainWindow::addFolder(bool inside)
{
    QTreeWidgetItem* node = selectedNode();
    if (!node)
        return;
    QTreeWidgetItem* parentNode = inside ? node : node->parent();
    if (!parentNode)
        return; // the root has no folder beside it
    const QString parent = FolderTree::tag(parentNode);
    const QString name = trimSpaces(messages::input(this, namePrompt(QStringLiteral("输入要创建的书架的名称："))));
    if (name.isEmpty())
        return;
    const QString path = parent + name + QLatin1Char('/');
    try {
        if (isFolder(path))
            return;
        createFolder(parent, name);
    } catch (const FileError& e) {
        messages::show(this, messages::Icon::None, e.description());
        return;
    }
    if (!FolderTree::isLoaded(parentNode)) {
        // Reading the parent's sub-folders brings the new one in with the rest.
        m_tree->loadSubfolders(parentNode);
        parentNode->setExpanded(true);
        return;
    }
    QTreeWidgetItem* item = m_tree->makeNode(name, path);
    if (inside) {
        parentNode->addChild(item);
        parentNode->setExpanded(true);
    } else {
        parentNode->insertChild(parentNode->indexOfChild(node) + 1, item);
    }
}

void MainWindow::renameSelectedFolder()
{
    QTreeWidgetItem* node = selectedNode();
    if (!node || !node->parent())
        return;
    const QString name = trimSpaces(messages::input(this, namePrompt(QStringLiteral("输入新名字："))));
    if (name.isEmpty())
        return;
    QString newPath;
    try {
        newPath = renameFolder(FolderTree::tag(node), name);
    } catch (const FileError& e) {
        messages::show(this, messages::Icon::None, e.description());
        return;
    }
    node->setExpanded(false);
    if (node->childCount() > 0) {
        // The sub-folders are read again from the new path at the next expansion.
        while (node->childCount() > 1)
            delete node->takeChild(0);
        delete node->takeChild(0);
        FolderTree::addPlaceholder(node);
    }
    node->setText(0, name);
    node->setData(0, FolderTree::TagRole, newPath);
    node->setExpanded(true);
    // The lists and the editor's folder named the old path: show the folder anew.
    if (m_tree->currentItem() == node && !m_editor->isEditable())
        nodeClick(node);
}

void MainWindow::deleteSelectedFolder()
{
    QTreeWidgetItem* node = selectedNode();
    if (!node || !node->parent())
        return;
    const auto answer = messages::show(
        this, messages::Icon::None,
        QStringLiteral("你确定要删除这个名片夹吗?如果这样做，它的下级所有名片夹也将会被删除，想清楚哦！！！"), {},
        QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    int err = 0;
    // A failure says why in words, as every other folder command does; a bare
    // error number would tell the user nothing.
    if (!deleteFolder(FolderTree::tag(node), &err)) {
        messages::show(this, messages::Icon::None, errorDescription(err));
        return;
    }
    QTreeWidgetItem* parent = node->parent();
    delete node;
    // The deleted folder's cards are gone; show the folder above it.
    m_tree->setCurrentItem(parent);
    nodeClick(parent);
}

void MainWindow::reorganiseFolders()
{
    FrmGo dialog(m_store, m_cardList, this);
    dialog.setWindowTitle(QStringLiteral("你可以通过拖拽来改变各种间的父子关系"));
    dialog.okButton()->hide();
    dialog.exec();
    if (dialog.changed())
        rebuildTree();
}

void MainWindow::moveCardsToFolder()
{
    FrmGo dialog(m_store, m_cardList, this);
    connect(&dialog, &FrmGo::cardsMoved, this, &MainWindow::forgetMovedCards);
    connect(&dialog, &FrmGo::cardsChangedOnDisk, this, [this] { listFolderCards(selectedFolderPath()); });
    dialog.exec();
    if (dialog.changed())
        rebuildTree();
}

void MainWindow::expandAllFolders(bool expanded)
{
    m_tree->expandAllFolders(expanded);
    if (!expanded) {
        m_cardList.clear();
        m_table.clear();
        // The count says what the emptied list holds.
        updateCount();
    }
}

void MainWindow::rebuildTree()
{
    m_tree->resetRoot(m_store.cardsPath());
    // The lists keep what they showed; the root becomes the current folder.
    m_tree->setCurrentItem(m_tree->root());
}

} // namespace velmora
