/*
 * Builds the editor widget as a tab strip above a stack of seven pages, with the strip's current
 * index driving the stack. Callers count tabs from 1 while Qt counts from 0, and the two selection
 * methods convert between them.
 */
#include "editor/cardeditor.h"

#include "editor/editorhost.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace velmora {

CardEditor::CardEditor(EditorHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
{
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TSCards"));
    for (const char16_t* caption : {u" 个人", u" 个人-联络", u" 单位", u" 单位-联络", u"备注", u"列表查看", u"常用项目"})
        m_tabs->addTab(QString::fromUtf16(caption));
    m_pages = new QStackedWidget(this);
    // The count must match the captions above, because a tab's index is used unchanged as the
    // page's index.
    for (int i = 0; i < 7; ++i) {
        auto* page = new QWidget(m_pages);
        page->setObjectName(QStringLiteral("FraCardsC%1").arg(i));
        m_pages->addWidget(page);
    }
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages, 1);
    // Strip and stack both start at index 0, so they agree before the first signal.
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
}

void CardEditor::loadCard(int, const QString&) {}
void CardEditor::clearEditor() {}
void CardEditor::setEditable(bool editable) { m_editable = editable; }
void CardEditor::newCard() {}
void CardEditor::editCard() {}
void CardEditor::deleteSelectedCard() {}

void CardEditor::selectTab(int tab)
{
    if (tab >= 1 && tab <= m_tabs->count())
        m_tabs->setCurrentIndex(tab - 1);
}

int CardEditor::selectedTab() const { return m_tabs->currentIndex() + 1; }

} // namespace velmora
