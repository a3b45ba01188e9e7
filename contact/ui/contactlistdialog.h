#pragma once
// The list dialog of one multi-valued contact field. It lists the
// non-empty elements of the contact card's field, can add and delete entries
// when it may change the list, and writes the list back into the editor's
// record on "关闭".

#include "contact/listkinds.h"

#include <QDialog>
#include <QIcon>

#include <functional>

class QLabel;
class QListWidget;

namespace velmora {

class Button;

class ContactListDialog final : public QDialog
{
    Q_OBJECT
public:
    // What "联络" does with an entry (already without surrounding spaces).
    using ContactHandler = std::function<void(const ListKind& kind, const QString& entry, QWidget* dialog)>;

    // contact: the card whose list is shown. writeBack: the record that
    // receives the list on "关闭", or nullptr when the list may not change.
    ContactListDialog(
        const ListKind& kind, const CardRecord& contact, CardRecord* writeBack, QWidget* parent = nullptr);

    void setContactHandler(ContactHandler handler) { m_contact = std::move(handler); }
    void setEntryIcon(const QIcon& icon);

    // The list shown and how many entries it takes.
    const QString& listName() const { return m_kind.name; }
    quint8 capacity() const { return quint8(m_kind.capacity); }
    bool mayChange() const { return m_writeBack != nullptr; }
    QStringList entries() const;

    // The buttons' actions, also reached by clicks.
    void addEntry();
    void deleteEntry();
    void contactEntry();
    void closeDialog();

protected:
    // The dialog closes only through "关闭": Escape does what it does.
    void reject() override { closeDialog(); }

private:
    ListKind m_kind;
    CardRecord* m_writeBack;
    ContactHandler m_contact;
    QIcon m_icon;
    QLabel* m_label = nullptr;
    QListWidget* m_list = nullptr;
};

} // namespace velmora
