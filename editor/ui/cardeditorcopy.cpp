// The details list of the card on screen, its pop-up menu and its copy commands.

#include "editor/ui/cardeditor.h"

#include "editor/carddetails.h"
#include "editor/ui/editorhandles.h"
#include "editor/ui/editorhost.h"
#include "editor/ui/editorpages.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/ui/clipboard.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

namespace velmora {

void CardEditor::buildDetailsMenu()
{
    m_detailsMenu = new QMenu(QStringLiteral("poplvcards"), this);
    m_detailsMenu->setObjectName(QString::fromUtf16(editorhandles::detailsMenu));
    QAction* content = m_detailsMenu->addAction(QStringLiteral("拷贝此条信息的内容"));
    content->setObjectName(QString::fromUtf16(editorhandles::copyContentAction));
    QAction* title = m_detailsMenu->addAction(QStringLiteral("拷贝此条信息的标题"));
    title->setObjectName(QString::fromUtf16(editorhandles::copyTitleAction));
    connect(content, &QAction::triggered, this, &CardEditor::copyDetailContent);
    connect(title, &QAction::triggered, this, &CardEditor::copyDetailTitle);
}

void CardEditor::attachDetailsMenu(QTreeWidget* list)
{
    // The menu opens when the right button is released over the list, and by
    // the keyboard's menu key (or Shift+F10) beside the current row.
    class RightRelease final : public QObject
    {
    public:
        // Owned by the list, so the filter is destroyed along with the list it watches.
        RightRelease(QMenu* menu, QTreeWidget* list)
            : QObject(list)
            , m_menu(menu)
            , m_list(list)
        {
        }
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonRelease) {
                auto* me = static_cast<QMouseEvent*>(e);
                if (me->button() == Qt::RightButton)
                    m_menu->popup(me->globalPosition().toPoint());
            }
            if (e->type() == QEvent::ContextMenu) {
                if (static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard) {
                    QRect row = m_list->visualItemRect(m_list->currentItem());
                    // Without a row to point at, the menu opens at the top left corner of the
                    // list.
                    if (row.isEmpty())
                        row = QRect(0, 0, 1, 1);
                    m_menu->popup(m_list->viewport()->mapToGlobal(row.bottomLeft()));
                }
                // Context menu events caused by the mouse are swallowed too; otherwise a right
                // click could be answered twice, here and by the release above.
                return true;
            }
            // The release itself is passed on, so the tree still handles the click in its usual
            // way.
            return false;
        }

    private:
        QMenu* m_menu;
        QTreeWidget* m_list;
    };
    auto* opener = new RightRelease(m_detailsMenu, list);
    list->installEventFilter(opener);
    // In a scroll area mouse events arrive at the viewport, while keyboard events go to the list
    // that has the focus, so both are watched.
    list->viewport()->installEventFilter(opener);
}

// Works on m_record, so the card must be loaded first; the folder serves only for the relation
// row. The rows are stored even when the details page does not exist, and buildPage shows them
// once it does.
void CardEditor::showCardDetails(const QString& folder)
{
    QString relation;
    try {
        relation = relationPath(m_host.store().cardsPath(), folder);
    } catch (const FileError&) {
        // A folder outside the Cards directory has no relation to show; the
        // other rows still are the card's.
    }
    m_detailRows = cardDetailRows(m_record, relation);
    if (auto* details = qobject_cast<PageDetails*>(m_built[size_t(EditorPage::Details)]))
        details->showRows(m_detailRows);
}

void CardEditor::copyDetailContent()
{
    // detailsList() builds the page when needed, so the command also works before the details tab
    // was ever opened.
    QTreeWidgetItem* item = detailsList()->currentItem();
    // The current item can be unselected, and then an empty text is passed on instead of a row
    // that is not highlighted. Column 1 holds the content of a row and column 0 its title.
    putOnClipboard(item && item->isSelected() ? item->text(1) : QString());
}

void CardEditor::copyDetailTitle()
{
    QTreeWidgetItem* item = detailsList()->currentItem();
    putOnClipboard(item && item->isSelected() ? item->text(0) : QString());
}

} // namespace velmora
