/*
 * Shows a card as a flat, read-only list of label and value rows instead of the field boxes of the
 * other pages. The constructor sets up the two-column tree once, and showRows then replaces its
 * whole content on each call.
 */
#include "editor/ui/editorpages.h"

#include "editor/ui/editorhandles.h"
#include "platform/ui/windowhelpers.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

PageDetails::PageDetails(QWidget* parent)
    : EditorPageBase(EditorPage::Details, parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QString::fromUtf16(editorhandles::detailsList));
    m_list->setAccessibleName(QStringLiteral("列表查看"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({ QStringLiteral("item"), QStringLiteral("value") });
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    // Rows of Latin text only would otherwise be lower than rows with Chinese.
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    setFullRowSelect(m_list);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setToolTip(QStringLiteral("右键点击相应的项目可以方便的拷贝相应内容"));
    // The last column takes whatever the first leaves: with 500 pixels to fill, the labels keep
    // 140 and the values get 360.
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 140);
    outer->addWidget(m_list, 1);
}

// Clearing deletes the old items, so no item pointer or selection outlives a call. The new items
// are made without a parent and inserted together, after which the tree owns them. An empty list
// leaves the tree empty.
void PageDetails::showRows(const QList<DetailRow>& rows)
{
    m_list->clear();
    QList<QTreeWidgetItem*> items;
    for (const DetailRow& row : rows)
        items << new QTreeWidgetItem(QStringList { row.label, row.value });
    m_list->addTopLevelItems(items);
}

// The list stands in for a first box, as no field box is added to this page.
QWidget* PageDetails::firstBox() const
{
    return m_list;
}

} // namespace velmora
