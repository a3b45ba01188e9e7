/*
 * Drives the contact menu, and the list and dial dialogs behind its entries, without a user, a
 * telephone or a desktop. The ContactTest fixture installs a modal runner that gets each dialog in
 * place of a real modal loop, copies what it shows into the fixture's lists and closes a list
 * dialog again. Calls and opened addresses land in the fake telephony and the desktop recorder. A
 * test therefore performs an entry first and compares the records afterwards, and those records
 * keep growing within a test unless it clears them.
 */
#include "contact/ui/contactlistdialog.h"
#include "contact/ui/contactmenu.h"
#include "contact/ui/dialdialog.h"
#include "contact/ui/modalrunner.h"
#include "controls/ui/button.h"
#include "platform/ui/messages.h"

#include "tests/contact/desktoprecorder.h"
#include "tests/contact/faketelephony.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// A card with entries in every list, some with gaps and spaces.
CardRecord fullCard()
{
    CardRecord r;
    // The spaces are deliberate: the mobile test expects the dial dialog to receive 13900001111
    // without them.
    r.setText(Field::Mobile, QStringLiteral(" 13900001111 "));
    r.setText(Field::Phone, QStringLiteral("010-1111"), 0);
    // The last argument is the slot. Slot 1 stays empty, so the list must close the gap and show
    // 010-1111 and 010-3333 as neighbours.
    r.setText(Field::Phone, QStringLiteral("010-3333"), 2);
    // Slot 0 is empty here, so the first entry shown comes from slot 1.
    r.setText(Field::Pager, QStringLiteral("96001"), 1);
    r.setText(Field::CompanyPhone, QStringLiteral("021-5555"), 0);
    r.setText(Field::HomePage, QStringLiteral("www.zhang.cn"), 0);
    r.setText(Field::CompanyWebsite, QStringLiteral("https://velmora.cn/"), 3);
    r.setText(Field::Email, QStringLiteral("zhang@velmora.cn"), 0);
    r.setText(Field::Email, QStringLiteral("z2@velmora.cn"), 1);
    r.setText(Field::CompanyEmail, QStringLiteral("office@velmora.cn"), 4);
    return r;
}

// Works every dialog the actions open: records it, and lets the test act on
// the list dialog before it closes.
class ContactTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        messages::setAutoAnswer(true);
        // The runner captures the fixture, so it must not outlive it; TearDown replaces it.
        setModalRunner([this](QDialog& d) {
            // A dial dialog is only noted, with no button pressed, so a number in dialled does not
            // mean that the telephony service was called.
            if (auto* dial = qobject_cast<DialDialog*>(&d)) {
                dialled << dial->number();
                return;
            }
            auto* list = qobject_cast<ContactListDialog*>(&d);
            // What is not a dial dialog must be a list dialog. A failed assertion leaves only this
            // lambda, so the test body carries on, marked as failed.
            ASSERT_NE(list, nullptr);
            // The three records are taken before onList runs, so they show the dialog as it
            // opened, not as the test's action left it.
            lists << list->listName();
            listEntries << list->entries();
            mayChange << list->mayChange();
            // An empty std::function would throw when called, and several tests leave onList
            // unset.
            if (onList)
                onList(*list);
            list->closeDialog();
        });
    }
    void TearDown() override
    {
        // Drops the lambda that points at this fixture before the fixture is destroyed.
        setModalRunner({});
        messages::setAutoAnswer(false);
        messages::clearHistory();
    }

    // Both members install themselves on construction and uninstall on destruction, so each test
    // starts with empty requests.
    FakeTelephony tel;
    DesktopRecorder shell;
    QStringList dialled, lists;
    QList<QStringList> listEntries;
    QList<bool> mayChange;
    // Set by a test to act as the user inside each list dialog, for example to delete or contact
    // the selected entry.
    std::function<void(ContactListDialog&)> onList;
};

// Compares the built menu with a table by position, so the order of submenus and entries counts as
// well as their names and texts.
TEST_F(ContactTest, MenuHasItsSubmenusAndEntries)
{
    QWidget owner;
    QMenu* hi = ContactMenu::createMenu(&owner);
    EXPECT_EQ(hi->objectName(), QStringLiteral("MnuHi"));
    EXPECT_EQ(hi->title(), QStringLiteral("联络这个人"));
    const struct
    {
        const char* menu;
        const char* title;
        QList<std::pair<const char*, const char*>> entries;
    } expected[] = {
        { "MnuTele", "打电话",
            { { "MnuPTele", "私人电话" }, { "MnuComTele", "公司电话" }, { "MnuPBP", "私人BP" },
                { "MnuPPalm", "私人手机" } } },
        { "MnuwWW", "访问网站", { { "MnuPWWW", "个人主页" }, { "MnuComWWW", "公司主页" } } },
        { "MnuEMail", "发E_MAIL", { { "MnuPemail", "私人MAIL" }, { "MnuComEmail", "公司MAIL" } } },
    };
    // Must stop the test on a mismatch, because the loop below uses the same index for the actions
    // and for the three table rows.
    ASSERT_EQ(hi->actions().size(), 3);
    for (int i = 0; i < 3; ++i) {
        QMenu* sub = hi->actions()[i]->menu();
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->objectName(), QString::fromUtf8(expected[i].menu));
        EXPECT_EQ(sub->title(), QString::fromUtf8(expected[i].title));
        // Guards the inner loop in the same way: entries[j] is read for each action of the
        // submenu.
        ASSERT_EQ(sub->actions().size(), expected[i].entries.size());
        for (int j = 0; j < sub->actions().size(); ++j) {
            EXPECT_EQ(sub->actions()[j]->objectName(), QString::fromUtf8(expected[i].entries[j].first));
            EXPECT_EQ(sub->actions()[j]->text(), QString::fromUtf8(expected[i].entries[j].second));
            EXPECT_TRUE(sub->actions()[j]->isEnabled());
        }
    }
}

// One row for each menu entry that opens a list dialog. The mobile entry is left out because it
// goes straight to the dial dialog.
struct EntryCase
{
    ContactEntry entry;
    // The name the dialog reports, which can differ from the menu text: the entry 个人主页 opens the
    // list 私人主页.
    const char* list;
    QStringList full; // the entries the full card shows
};

const EntryCase entryCases[] = {
    { ContactEntry::PrivateTelephone, "私人电话",
        { QStringLiteral("010-1111"), QStringLiteral("010-3333") } },
    { ContactEntry::CompanyTelephone, "公司电话", { QStringLiteral("021-5555") } },
    { ContactEntry::PrivatePager, "私人BP", { QStringLiteral("96001") } },
    { ContactEntry::PrivateHomePage, "私人主页", { QStringLiteral("www.zhang.cn") } },
    { ContactEntry::CompanyHomePage, "公司主页", { QStringLiteral("https://velmora.cn/") } },
    { ContactEntry::PrivateMail, "私人EMAIL",
        { QStringLiteral("zhang@velmora.cn"), QStringLiteral("z2@velmora.cn") } },
    { ContactEntry::CompanyMail, "公司EMAIL", { QStringLiteral("office@velmora.cn") } },
};

// Performs each entry twice, with the full card and with an empty one. An empty list still opens
// its dialog, so two names are expected for each row.
TEST_F(ContactTest, ListEntriesShowTheCardsListOrNothing)
{
    for (const EntryCase& c : entryCases) {
        SCOPED_TRACE(c.list);
        // Each row reads indexes 0 and 1, which would still belong to the first row if the records
        // were not cleared.
        lists.clear();
        listEntries.clear();
        performContactEntry(c.entry, ContactCard::readOnly(fullCard()), nullptr);
        performContactEntry(c.entry, ContactCard::readOnly(CardRecord()), nullptr);
        EXPECT_EQ(lists, (QStringList { QString::fromUtf8(c.list), QString::fromUtf8(c.list) }));
        ASSERT_EQ(listEntries.size(), 2);
        EXPECT_EQ(listEntries[0], c.full);
        EXPECT_TRUE(listEntries[1].isEmpty());
    }
    // onList is unset here, so this shows that opening a list neither dials nor opens anything by
    // itself.
    EXPECT_TRUE(dialled.isEmpty());
    EXPECT_TRUE(shell.requests.isEmpty());
}

TEST_F(ContactTest, ContactOnAnEntryDialsMailsOrOpens)
{
    // "联络" on the first entry of each list.
    onList = [](ContactListDialog& d) { d.contactEntry(); };
    // The order of this loop fixes the order of the expected results: the two telephones and the
    // pager go to the dial dialog, the two home pages and two mail addresses to the desktop.
    for (ContactEntry e : { ContactEntry::PrivateTelephone, ContactEntry::CompanyTelephone,
             ContactEntry::PrivatePager, ContactEntry::PrivateHomePage, ContactEntry::CompanyHomePage,
             ContactEntry::PrivateMail, ContactEntry::CompanyMail })
        performContactEntry(e, ContactCard::readOnly(fullCard()), nullptr);
    EXPECT_EQ(dialled,
        (QStringList { QStringLiteral("010-1111"), QStringLiteral("021-5555"), QStringLiteral("96001") }));
    EXPECT_EQ(shell.urls(),
        (QStringList { QStringLiteral("http://www.zhang.cn"), QStringLiteral("https://velmora.cn/"),
            QStringLiteral("mailto:zhang@velmora.cn"), QStringLiteral("mailto:office@velmora.cn") }));

    // An empty list: "联络" does nothing.
    dialled.clear();
    // onList is still set, so the contact action really runs on the dialog without entries.
    performContactEntry(ContactEntry::PrivateTelephone, ContactCard::readOnly(CardRecord()), nullptr);
    EXPECT_TRUE(dialled.isEmpty());
}

// A fax number is a telephone number: "联络" dials it, never opens it as an address.
TEST_F(ContactTest, ContactOnACompanyFaxDialsIt)
{
    onList = [](ContactListDialog& d) { d.contactEntry(); };
    CardRecord card;
    card.setText(Field::CompanyFax, QStringLiteral("021-70000001"), 0);
    // Opens the list by its kind instead of through a menu entry. The dereference relies on the
    // fax being a list field, since listKindOf gives null for a field such as Name.
    openContactList(*listKindOf(Field::CompanyFax), ContactCard::readOnly(card), nullptr);
    EXPECT_EQ(lists, QStringList { QStringLiteral("公司传真") });
    EXPECT_EQ(dialled, QStringList { QStringLiteral("021-70000001") });
    EXPECT_TRUE(shell.urls().isEmpty()) << shell.urls().join(u' ').toStdString();
}

// Three cases in a row: the card's number is trimmed, an empty card still opens the dialog with an
// empty number, and a typed mobile number wins over the one in the record.
TEST_F(ContactTest, MobileEntryDialsTheCardsOrTheTypedNumber)
{
    performContactEntry(ContactEntry::PrivateMobile, ContactCard::readOnly(fullCard()), nullptr);
    performContactEntry(ContactEntry::PrivateMobile, ContactCard::readOnly(CardRecord()), nullptr);
    ContactCard typed = ContactCard::readOnly(fullCard());
    // The record still holds 13900001111, so the result 13800002222 can only come from this
    // member.
    typed.mobile = QStringLiteral(" 13800002222 ");
    performContactEntry(ContactEntry::PrivateMobile, typed, nullptr);
    EXPECT_EQ(
        dialled, (QStringList { QStringLiteral("13900001111"), QString(), QStringLiteral("13800002222") }));
    EXPECT_TRUE(lists.isEmpty());
    // The dialog only opens: nothing is dialled until "拨打".
    EXPECT_TRUE(tel.requests.isEmpty());
}

// Deletes the first telephone through an editor's card and then through a read-only one. Only the
// first may change its record and report the stored field.
TEST_F(ContactTest, EditorsCardTakesTheListBackOnlyWhenWritable)
{
    CardRecord editorRecord = fullCard();
    QList<Field> stored;
    onList = [](ContactListDialog& d) { d.deleteEntry(); }; // the first entry is selected
    ContactCard editing;
    editing.card = editorRecord;
    // This pointer is what sets the editor's card apart: the shortened list goes back into
    // editorRecord, which has to live as long as the card is in use.
    editing.writeBack = &editorRecord;
    editing.listStored = [&](Field f) { stored << f; };
    performContactEntry(ContactEntry::PrivateTelephone, editing, nullptr);
    EXPECT_EQ(mayChange, QList<bool> { true });
    // Deleting 010-1111 leaves one entry, which moves from slot 2 to slot 0, and the other four
    // slots are empty.
    EXPECT_EQ(editorRecord.elements(Field::Phone),
        (QStringList { QStringLiteral("010-3333"), QString(), QString(), QString(), QString() }));
    EXPECT_EQ(stored, QList<Field> { Field::Phone });

    // Viewing: the same steps change nothing.
    CardRecord viewed = fullCard();
    ContactCard viewing = ContactCard::readOnly(viewed);
    // The callback is set on purpose, so that a wrongly stored list would show up as a second
    // element in stored.
    viewing.listStored = [&](Field f) { stored << f; };
    performContactEntry(ContactEntry::PrivateTelephone, viewing, nullptr);
    // The list keeps the value from the editing step, so only the second one belongs to the
    // viewing dialog.
    EXPECT_EQ(mayChange, (QList<bool> { true, false }));
    EXPECT_EQ(viewed, fullCard());
    EXPECT_EQ(stored.size(), 1);
}

// The menu normally asks a callback for its card. During runWithCard it uses the card passed in,
// and afterwards it asks the callback again.
TEST_F(ContactTest, AnotherCardActsOnlyWhileItsMenuIsInUse)
{
    QWidget owner;
    QMenu* hi = ContactMenu::createMenu(&owner);
    CardRecord editorCard;
    editorCard.setText(Field::Mobile, QStringLiteral("13000000000"));
    int asked = 0;
    ContactMenu menu(hi, &owner, [&] {
        ++asked;
        ContactCard c = ContactCard::readOnly(editorCard);
        // Differs from the record's 13000000000, so the dialled number tells which of the two was
        // used.
        c.mobile = QStringLiteral("13011111111"); // what TxtPalm shows now
        return c;
    });
    QAction* palm = hi->findChild<QAction*>(QStringLiteral("MnuPPalm"));
    ASSERT_NE(palm, nullptr);

    palm->trigger();
    CardRecord person;
    person.setText(Field::Mobile, QStringLiteral("18922223333"));
    person.setText(Field::Email, QStringLiteral("birthday@velmora.cn"));
    // The actions are triggered inside the callback because the other card counts only until
    // runWithCard returns.
    menu.runWithCard(ContactCard::readOnly(person), [&] {
        palm->trigger();
        hi->findChild<QAction*>(QStringLiteral("MnuPemail"))->trigger();
    });
    palm->trigger();

    EXPECT_EQ(dialled,
        (QStringList {
            QStringLiteral("13011111111"), QStringLiteral("18922223333"), QStringLiteral("13011111111") }));
    EXPECT_EQ(listEntries, QList<QStringList> { QStringList { QStringLiteral("birthday@velmora.cn") } });
    EXPECT_EQ(mayChange, QList<bool> { false });
    // Of the four triggers only the first and the last ask for the editor's card; the two inside
    // runWithCard do not.
    EXPECT_EQ(asked, 2);
}

// Builds the menu by hand, with actions owned by the window, to show that ContactMenu connects to
// an action by its object name wherever it was made.
TEST_F(ContactTest, ActionsMadeByTheMainWindowAreFoundByName)
{
    QWidget window;
    QMenu hi;
    QMenu* tele = hi.addMenu(QStringLiteral("打电话"));
    auto* pTele = new QAction(QStringLiteral("私人电话"), &window);
    pTele->setObjectName(QStringLiteral("MnuPTele"));
    // Starts out disabled so that the check below proves that constructing ContactMenu enables it.
    pTele->setEnabled(false);
    tele->addAction(pTele);
    auto* other = new QAction(QStringLiteral("别的"), &window);
    hi.addAction(other);
    ContactMenu menu(&hi, &window, [] { return ContactCard::readOnly(fullCard()); });
    EXPECT_TRUE(pTele->isEnabled());
    pTele->trigger();
    // This action has no object name, so triggering it must open no list and leave the single one
    // from pTele.
    other->trigger();
    EXPECT_EQ(lists, QStringList { QStringLiteral("私人电话") });
}

} // namespace
