/*
 * Drives the contact list dialog through its real buttons, mouse and keyboard, and checks the
 * effect on a card record. A test fills the record, opens the dialog on one field, acts on it and
 * closes it; edits are checked in the record only after closing, since that is when they are
 * expected there. Message boxes and text input are answered by the scripted messages module, whose
 * history shows what the user would have seen. Contact requests end in a list of strings instead
 * of starting a real call.
 */
#include "contact/ui/contactlistdialog.h"

#include "controls/ui/button.h"
#include "platform/ui/messages.h"

#include "tests/support/accessiblenames.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// GoogleTest builds a new fixture for each test, so the record and the contact log start fresh.
// The message history lives outside the fixture and has to be cleared in the constructor.
class ContactListDialogTest : public ::testing::Test
{
protected:
    ContactListDialogTest()
    {
        messages::clearHistory();
        messages::setAutoAnswer(true);
    }

    // The dialog reads from the record in both modes, but gets a pointer to write through only
    // when changes are allowed; null means viewing. The handler captures this, so the dialog must
    // not outlive the fixture.
    std::unique_ptr<ContactListDialog> open(Field field, bool mayChange)
    {
        auto dlg
            = std::make_unique<ContactListDialog>(*listKindOf(field), record, mayChange ? &record : nullptr);
        dlg->setContactHandler(
            [this](const ListKind& k, const QString& e, QWidget*) { contacted << k.name + u'=' + e; });
        dlg->show();
        return dlg;
    }
    static void press(ContactListDialog& dlg, const char* name)
    {
        QTest::mouseClick(dlg.findChild<Button*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    static QListWidget* list(ContactListDialog& dlg)
    {
        return dlg.findChild<QListWidget*>(QStringLiteral("LVOtherInfo"));
    }
    void add(ContactListDialog& dlg, const QString& text)
    {
        // The answer must be queued before the click, because the click itself runs the input
        // prompt.
        messages::setNextInput(text);
        press(dlg, "BtnAdd");
    }

    CardRecord record;
    QStringList contacted;
};

} // namespace

TEST_F(ContactListDialogTest, ShowsTheEntriesAndWritesThemBackWithoutGaps)
{
    record.setText(Field::Phone, QStringLiteral("111"), 0);
    // Slot 1 stays empty, so the dialog must skip it when reading. After "111" is deleted, "333"
    // is written to slot 0 and the other four slots are blank.
    record.setText(Field::Phone, QStringLiteral("333"), 2);
    auto dlg = open(Field::Phone, true);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Velmora"));
    EXPECT_EQ(dlg->findChild<QLabel*>(QStringLiteral("LblOtherInfo"))->text(), QStringLiteral("私人电话"));
    EXPECT_EQ(dlg->capacity(), 5);
    EXPECT_EQ(dlg->entries(), (QStringList { QStringLiteral("111"), QStringLiteral("333") }));

    // Deleting the first entry moves the later ones up.
    list(*dlg)->setCurrentRow(0);
    press(*dlg, "BtnDel");
    press(*dlg, "BtnCancel");
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(record.elements(Field::Phone),
        (QStringList { QStringLiteral("333"), QString(), QString(), QString(), QString() }));
}

TEST_F(ContactListDialogTest, EachListStopsAtItsCapacity)
{
    const struct
    {
        Field field;
        int capacity;
        QString message;
    } cases[] = {
        { Field::Phone, 5, QStringLiteral("最多只能带5条私人电话") },
        { Field::Pager, 2, QStringLiteral("最多只能带2条私人BP") },
        { Field::CompanyPhone, 10, QStringLiteral("最多只能带10条公司电话") },
    };
    for (const auto& c : cases) {
        // Without this, first() would return a message from the previous case instead of this
        // list's first input prompt.
        messages::clearHistory();
        auto dlg = open(c.field, true);
        for (int i = 0; i < c.capacity; ++i)
            add(*dlg, QString::number(i));
        EXPECT_EQ(dlg->entries().size(), c.capacity);
        const auto& prompt = messages::history().first();
        EXPECT_EQ(prompt.text, QStringLiteral("在下列框中输入") + listKindOf(c.field)->name);
        EXPECT_EQ(prompt.title, QStringLiteral("Velmora"));
        messages::clearHistory();
        press(*dlg, "BtnAdd");
        // The history was cleared just before the click, so exactly one message means the limit
        // notice came up without an input prompt. For phones this is the sixth add, after entries
        // 0 to 4.
        ASSERT_EQ(messages::history().size(), 1);
        EXPECT_EQ(messages::history().first().text, c.message);
        EXPECT_EQ(messages::history().first().icon, messages::Icon::Information);
        EXPECT_EQ(dlg->entries().size(), c.capacity);
        press(*dlg, "BtnCancel");
        EXPECT_EQ(listEntries(record, c.field).size(), c.capacity);
    }
}

TEST_F(ContactListDialogTest, BlankOrCancelledInputAddsNothingDuplicatesAreTaken)
{
    auto dlg = open(Field::Email, true);
    add(*dlg, QStringLiteral("   "));
    // The null string plays the cancelled prompt, while the blanks above are text that trims to
    // nothing.
    add(*dlg, QString());
    EXPECT_TRUE(dlg->entries().isEmpty());
    add(*dlg, QStringLiteral(" a@b.c "));
    add(*dlg, QStringLiteral("a@b.c"));
    EXPECT_EQ(dlg->entries(), (QStringList { QStringLiteral("a@b.c"), QStringLiteral("a@b.c") }));
}

TEST_F(ContactListDialogTest, WhileViewingTheListCannotChange)
{
    record.setText(Field::CompanyFax, QStringLiteral("010-1"), 0);
    // A full copy lets the last check catch a change to any field that takes part in the
    // comparison, not just the fax.
    const CardRecord before = record;
    auto dlg = open(Field::CompanyFax, false);
    EXPECT_FALSE(dlg->findChild<Button*>(QStringLiteral("BtnAdd"))->isEnabled());
    EXPECT_FALSE(dlg->findChild<Button*>(QStringLiteral("BtnDel"))->isEnabled());
    EXPECT_TRUE(dlg->findChild<Button*>(QStringLiteral("BtnHi"))->isEnabled());
    // Direct calls bypass the disabled buttons, so the methods themselves must refuse.
    dlg->addEntry();
    dlg->deleteEntry();
    EXPECT_EQ(dlg->entries().size(), 1);

    // "联络" works; a fax is dialled like a telephone number.
    list(*dlg)->setCurrentRow(0);
    press(*dlg, "BtnHi");
    EXPECT_EQ(contacted, QStringList { QStringLiteral("公司传真=010-1") });
    EXPECT_EQ(listKindOf(Field::CompanyFax)->use, ContactUse::Dial);
    press(*dlg, "BtnCancel");
    EXPECT_EQ(record, before);
}

TEST_F(ContactListDialogTest, ContactNeedsASelectedEntryDoubleClickActsLikeIt)
{
    auto dlg = open(Field::Phone, true);
    press(*dlg, "BtnHi");
    EXPECT_TRUE(contacted.isEmpty());
    add(*dlg, QStringLiteral("12345"));
    QListWidget* l = list(*dlg);
    const QRect r = l->visualItemRect(l->item(0));
    // An empty rectangle would give no usable point to click.
    ASSERT_FALSE(r.isEmpty());
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, r.center());
    // One logged contact after both gestures shows that the single click only selects.
    EXPECT_EQ(contacted, QStringList { QStringLiteral("私人电话=12345") });
}

TEST_F(ContactListDialogTest, KeyboardEnterContactsEscapeClosesLikeTheCloseButton)
{
    record.setText(Field::Phone, QStringLiteral("111"), 0);
    auto dlg = open(Field::Phone, true);
    QListWidget* l = list(*dlg);
    EXPECT_EQ(dlg->focusWidget(), l);
    // No row is selected here by the test, so Enter relies on the dialog opening with the first
    // entry current.
    QTest::keyClick(l, Qt::Key_Return);
    EXPECT_EQ(contacted, QStringList { QStringLiteral("私人电话=111") });
    EXPECT_TRUE(dlg->isVisible());

    // Escape is "关闭": the list changed in the dialog reaches the record.
    add(*dlg, QStringLiteral("222"));
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(record.text(Field::Phone, 1), QStringLiteral("222"));
}

TEST_F(ContactListDialogTest, EveryControlHasANameForAScreenReader)
{
    record.setText(Field::Phone, QStringLiteral("010-1"), 0);
    auto dlg = open(Field::Phone, true);
    // Joining the names makes a failure print which controls lack one.
    EXPECT_EQ(test::unnamedControls(dlg.get()).join(u", ").toStdString(), "");
}
