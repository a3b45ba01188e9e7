/*
 * Shows one contact list and lets the user contact, add or delete entries. The list widget is the
 * working copy: the constructor fills it from the card, adding and deleting touch only its rows,
 * and closeDialog() copies them into the record behind m_writeBack. That pointer also decides
 * whether changes are allowed at all. Since Escape ends in closeDialog() too, there is no way to
 * leave and discard the changes.
 */
#include "contact/ui/contactlistdialog.h"

#include "controls/ui/button.h"
#include "platform/ui/messages.h"
#include "platform/ui/windowhelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace velmora {

// The kind is copied, but the record to write back is held by pointer and must outlive the dialog.
ContactListDialog::ContactListDialog(
    const ListKind& kind, const CardRecord& contact, CardRecord* writeBack, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_kind(kind)
    , m_writeBack(writeBack)
{
    setObjectName(QStringLiteral("FrmOtherInfo"));
    setWindowTitle(messages::programTitle());
    setModal(true);

    m_label = new QLabel(m_kind.name, this);
    m_label->setObjectName(QStringLiteral("LblOtherInfo"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("LVOtherInfo"));
    m_list->setAccessibleName(m_kind.name);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Addresses run up to 250 characters: scrolled to, never cut off.
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (const QString& e : listEntries(contact, m_kind.field))
        m_list->addItem(e);
    // With a row selected from the start, the default button has an entry to act on at once.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { contactEntry(); });

    auto* hi = new Button(QStringLiteral("联络"), Button::Style::Dialog, this);
    hi->setObjectName(QStringLiteral("BtnHi"));
    auto* add = new Button(QStringLiteral("添加"), Button::Style::Dialog, this);
    add->setObjectName(QStringLiteral("BtnAdd"));
    auto* del = new Button(QStringLiteral("删除"), Button::Style::Dialog, this);
    del->setObjectName(QStringLiteral("BtnDel"));
    auto* close = new Button(QStringLiteral("关闭"), Button::Style::Dialog, this);
    close->setObjectName(QStringLiteral("BtnCancel"));
    // Enter on an entry contacts it, as a double-click does.
    hi->setDefault(true);
    add->setEnabled(mayChange());
    del->setEnabled(mayChange());
    connect(hi, &Button::click, this, &ContactListDialog::contactEntry);
    connect(add, &Button::click, this, &ContactListDialog::addEntry);
    connect(del, &Button::click, this, &ContactListDialog::deleteEntry);
    connect(close, &Button::click, this, &ContactListDialog::closeDialog);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    for (Button* b : { hi, add, del, close })
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    // Room for four buttons of 75 pixels and three gaps of 8, 324 in all. It must be set before
    // the size is fixed from sizeHint() below.
    m_list->setMinimumSize(4 * 75 + 3 * 8, 180);
    setFixedSize(sizeHint());
    m_list->setFocus();
    prepareDialog(this);
    centerOnScreen(this);
}

void ContactListDialog::setEntryIcon(const QIcon& icon)
{
    // Kept as well as applied, so rows added later get the same icon.
    m_icon = icon;
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setIcon(icon);
}

QStringList ContactListDialog::entries() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

void ContactListDialog::addEntry()
{
    if (!mayChange())
        return;
    // Checked before the prompt, so nobody types an entry that is then refused. A pager list, with
    // capacity 2, refuses the third; a card that already holds more than its capacity is refused
    // too.
    if (m_list->count() >= m_kind.capacity) {
        messages::information(this, listFullMessage(m_kind));
        return;
    }
    const QString text = trimSpaces(messages::input(this, listAddPrompt(m_kind)));
    if (text.isEmpty())
        return;
    // Giving the list as parent appends the row and makes the list its owner.
    auto* item = new QListWidgetItem(m_icon, text, m_list);
    m_list->setCurrentItem(item);
}

void ContactListDialog::deleteEntry()
{
    if (!mayChange())
        return;
    QListWidgetItem* item = m_list->currentItem();
    // A row can be current without being selected, and then nothing is deleted.
    if (!item || !item->isSelected())
        return;
    // Deleting the item also takes its row out of the list widget.
    delete item;
}

void ContactListDialog::contactEntry()
{
    QListWidgetItem* item = m_list->currentItem();
    // Calling an empty std::function would throw, so a dialog without a handler does nothing here.
    if (!item || !item->isSelected() || !m_contact)
        return;
    m_contact(m_kind, trimSpaces(item->text()), this);
}

void ContactListDialog::closeDialog()
{
    // Stored before accept(), so code that sees the accepted result finds the list already in the
    // record.
    if (m_writeBack)
        storeListEntries(*m_writeBack, m_kind.field, entries());
    accept();
}

} // namespace velmora
