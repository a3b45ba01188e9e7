/*
 * Leads menu entries, choices in the list dialog and the quick buttons to the dial dialog or the
 * desktop. A menu entry becomes a field through entryTable, the field becomes a ListKind, and the
 * list dialog of that kind calls back contactWithEntry, which decides by the kind's use. The
 * mobile number skips the list and goes straight to the dial dialog.
 */
#include "contact/ui/contactactions.h"

#include "contact/desktopopen.h"
#include "contact/ui/contactlistdialog.h"
#include "contact/ui/dialdialog.h"
#include "contact/ui/modalrunner.h"
#include "platform/ui/icons.h"

#include <QObject>

namespace velmora {

namespace {

struct EntryInfo
{
    ContactEntry entry;
    const char16_t* name;
    Field field; // the list it opens; Mobile for the mobile number
};

// contactEntryName() and contactEntryOf() both read these names, so an action named by the first
// is found again by the second.
constexpr EntryInfo entryTable[] = {
    { ContactEntry::PrivateTelephone, u"MnuPTele", Field::Phone },
    { ContactEntry::CompanyTelephone, u"MnuComTele", Field::CompanyPhone },
    { ContactEntry::PrivatePager, u"MnuPBP", Field::Pager },
    { ContactEntry::PrivateMobile, u"MnuPPalm", Field::Mobile },
    { ContactEntry::PrivateHomePage, u"MnuPWWW", Field::HomePage },
    { ContactEntry::CompanyHomePage, u"MnuComWWW", Field::CompanyWebsite },
    { ContactEntry::PrivateMail, u"MnuPemail", Field::Email },
    { ContactEntry::CompanyMail, u"MnuComEmail", Field::CompanyEmail },
};

const EntryInfo& infoOf(ContactEntry entry)
{
    for (const EntryInfo& i : entryTable)
        if (i.entry == entry)
            return i;
    // The function returns a reference and must refer to some row; a value outside the table is
    // treated as the first one.
    return entryTable[0];
}

} // namespace

QString contactEntryName(ContactEntry entry)
{
    return QString::fromUtf16(infoOf(entry).name);
}

std::optional<ContactEntry> contactEntryOf(const QObject* action)
{
    if (!action)
        return std::nullopt;
    const QString name = action->objectName();
    for (const EntryInfo& i : entryTable)
        if (name == QString::fromUtf16(i.name))
            return i.entry;
    return std::nullopt;
}

const ListKind* contactEntryList(ContactEntry entry)
{
    if (entry == ContactEntry::PrivateMobile)
        return nullptr;
    return listKindOf(infoOf(entry).field);
}

void performContactEntry(ContactEntry entry, const ContactCard& contact, QWidget* owner)
{
    if (entry == ContactEntry::PrivateMobile) {
        // Tests whether a text was given, not whether it has content: an emptied mobile box wins
        // over the number stored in the card.
        const QString mobile = contact.mobile ? fieldText(*contact.mobile) : contact.card.text(Field::Mobile);
        DialDialog::showDial(owner, mobile);
        return;
    }
    if (const ListKind* kind = contactEntryList(entry))
        openContactList(*kind, contact, owner);
}

void openContactList(const ListKind& kind, const ContactCard& contact, QWidget* owner)
{
    // Lives on the stack, so contact and its record need to last only until runModal() returns.
    ContactListDialog dlg(kind, contact.card, contact.writeBack, owner);
    dlg.setEntryIcon(velmoraIcon(QStringLiteral("place")));
    dlg.setContactHandler(&contactWithEntry);
    runModal(dlg);
    // A dialog that ended without being accepted has stored nothing, so the callback is left out.
    if (contact.writeBack && contact.listStored && dlg.result() == QDialog::Accepted)
        contact.listStored(kind.field);
}

void contactWithEntry(const ListKind& kind, const QString& entry, QWidget* dialog)
{
    switch (kind.use) {
    case ContactUse::Dial:
        DialDialog::showDial(dialog, entry);
        break;
    case ContactUse::Mail:
        openOnDesktop(QStringLiteral("mailto:") + entry);
        break;
    case ContactUse::Open:
        openOnDesktop(entry);
        break;
    }
}

void quickDialPager(QWidget* owner, const QString& pagerText)
{
    // Trimming serves the test only: a box holding just spaces dials nothing, while any other text
    // is passed on as typed.
    if (trimSpaces(pagerText).isEmpty())
        return;
    DialDialog::dialDirectly(owner, pagerText);
}

void quickDialTelephone(QWidget* owner, const QString& telephoneText)
{
    DialDialog::dialDirectly(owner, telephoneText);
}

void quickMail(const QString& mailText)
{
    openOnDesktop(QStringLiteral("mailto:") + mailText);
}

} // namespace velmora
