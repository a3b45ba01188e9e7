#pragma once
// The contact actions: the entries of the contact menu "联络这个人", what
// "联络" does with an entry of the list dialog, and the quick buttons "拨" and
// "发" of the editor. Every action names the card it acts on, so the editor's
// card and the person chosen in the birthday list use the same code.

#include "contact/listkinds.h"
#include "store/cardrecord.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace velmora {

// The card the contact actions reach.
struct ContactCard
{
    // The card whose lists and mobile number are used.
    CardRecord card;
    // Receives a list written back by the list dialog: the editor's record
    // while the editor is editing, else nullptr (the lists cannot change).
    CardRecord* writeBack = nullptr;
    // The mobile number to dial; unset means the visible text of the card's
    // Mobile field. The editor gives the text of its mobile box, so a number just typed counts.
    std::optional<QString> mobile;
    // Called with the field after the list dialog wrote it back, so the
    // editor can show its element 0.
    std::function<void(Field)> listStored;

    // A card the actions only read (the birthday list's person).
    static ContactCard readOnly(const CardRecord& record)
    {
        ContactCard c;
        c.card = record;
        return c;
    }
};

// The entries of the contact menu; contactEntryName() gives their actions' handles.
enum class ContactEntry {
    PrivateTelephone,
    CompanyTelephone,
    PrivatePager,
    PrivateMobile,
    PrivateHomePage,
    CompanyHomePage,
    PrivateMail,
    CompanyMail
};

QString contactEntryName(ContactEntry entry);
// The entry of an action, by its objectName; nothing for another action.
std::optional<ContactEntry> contactEntryOf(const QObject* action);
// The list kind an entry opens; nullptr for "私人手机", which dials at once.
const ListKind* contactEntryList(ContactEntry entry);

// Carries out a menu entry for the card.
void performContactEntry(ContactEntry entry, const ContactCard& contact, QWidget* owner);

// The list dialog of a kind over the card's list, "联络" wired to
// contactWithEntry. Writes back into contact.writeBack when it is set.
void openContactList(const ListKind& kind, const ContactCard& contact, QWidget* owner);

// "联络" on an entry: the dial dialog for telephones and pagers, "mailto:" and
// the address for mail, the entry itself for everything else. Matches
// ContactListDialog::ContactHandler.
void contactWithEntry(const ListKind& kind, const QString& entry, QWidget* dialog);

// The quick buttons of the page of most used items, given their box's text.
// "拨" beside the pager: nothing for an empty pager box, else dials it directly.
void quickDialPager(QWidget* owner, const QString& pagerText);
// "拨" beside the telephone: dials directly, an empty number too.
void quickDialTelephone(QWidget* owner, const QString& telephoneText);
// "发": "mailto:" and the address, an empty one too.
void quickMail(const QString& mailText);

} // namespace velmora
