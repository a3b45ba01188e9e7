/*
 * Drives the search dialog through its widgets and keyboard and checks what it leaves in the card
 * list model. A test fills boxes found by object name, presses a button or key, then reads the
 * dialog's result and the list, which the dialog was handed on construction. A search replaces the
 * list's entries and accepts the dialog, even when nothing matches; closing or Escape leaves them
 * alone. The list outlives each dialog, so tests that open several in turn also show that old
 * results do not linger.
 */
#include "platform/ui/messages.h"
#include "search/ui/searchdialog.h"
#include "store/ui/cardlistmodel.h"
#include "tests/search/dialogtest.h"
#include "tests/search/searchfixture.h"
#include "tests/support/accessiblenames.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

class SearchDialogTest : public ::testing::Test
{
protected:
    // Declaration order matters: the dialog is given s.store and list, and as the last member it
    // is destroyed before them.
    SearchStore s;
    CardListModel list;
    std::unique_ptr<SearchDialog> dialog;

    // May be called repeatedly in one test: the previous dialog is destroyed, but list keeps its
    // entries. With no argument the dialog has no current folder.
    void open(const QString& currentFolder = {})
    {
        dialog = std::make_unique<SearchDialog>(s.store, list, currentFolder, s.today);
        dialog->show();
    }
    QLineEdit* box(const char* name) { return child<QLineEdit>(dialog.get(), name); }
    QComboBox* combo(const char* name) { return child<QComboBox>(dialog.get(), name); }
    QStringList names() const
    {
        QStringList out;
        for (const CardEntry& e : list.entries())
            out << e.text;
        return out;
    }
};

TEST_F(SearchDialogTest, StartsEmptyWithItsLabelsAndItems)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("查询"));
    EXPECT_TRUE(hasOnlyTitle(dialog.get()));
    QStringList labels;
    for (const QLabel* l : dialog->findChildren<QLabel*>())
        labels << l->text();
    // Checks presence alone, so label order and additional labels do not matter.
    for (const char16_t* t :
        { u"可以在下列文本框内输入查询条件", u"各种名称支持模糊查询", u"中文拼音支持缩写查询",
            u"没输入内容的项不做为查询的依据，不起任何作用", u"所属组", u"性别", u"中文名字", u"姓名拼音",
            u"英文名字", u"地址", u"网名", u"年龄", u"--→", u"备注", u"电话", u"E_mail", u"传真" })
        EXPECT_TRUE(labels.contains(QString::fromUtf16(t))) << QString::fromUtf16(t).toStdString();

    QComboBox* group = combo("CobGroup");
    ASSERT_EQ(group->count(), 2);
    EXPECT_EQ(group->itemText(0), QStringLiteral("所有组中"));
    EXPECT_EQ(group->itemText(1), QStringLiteral("在当前组中查找"));
    EXPECT_EQ(group->currentText(), QStringLiteral("所有组中"));
    EXPECT_FALSE(group->isEditable());
    QComboBox* sex = combo("CobSex");
    ASSERT_EQ(sex->count(), 3);
    EXPECT_EQ(sex->itemText(0), QStringLiteral("男"));
    EXPECT_EQ(sex->itemText(1), QStringLiteral("女"));
    EXPECT_EQ(sex->itemText(2), QString());
    // Index -1 is no selection, which differs from choosing the blank third item; SexItems expects
    // the same result from both.
    EXPECT_EQ(sex->currentIndex(), -1);
    for (const char* name : { "TxtName", "TxtPinYin", "TxtEName", "TxtLetter", "TxtWebName", "TxtAge",
             "TxtAgeUP", "TxtNote", "TxtTele", "TxtMail", "TxtFax" }) {
        ASSERT_NE(box(name), nullptr);
        EXPECT_TRUE(box(name)->text().isEmpty()) << name;
    }
    EXPECT_EQ(child<Button>(dialog.get(), "BtnSearch")->caption(), QStringLiteral("查找"));
    EXPECT_EQ(child<Button>(dialog.get(), "BtnExit")->caption(), QStringLiteral("关闭"));
    EXPECT_NE(dialog->findChild<QWidget*>(QStringLiteral("Line3d1")), nullptr);
}

TEST_F(SearchDialogTest, AgeBoxesTakeDigitsAndBackspaceOnly)
{
    open();
    for (const char* name : { "TxtAge", "TxtAgeUP" }) {
        QLineEdit* b = box(name);
        b->setFocus();
        // The letters, minus and space are swallowed, leaving 1234. Backspace then gives 123, and
        // Left followed by Delete removes the 3 behind the caret, so the filter must let editing
        // keys through.
        QTest::keyClicks(b, QStringLiteral("1a2-3 x4"));
        EXPECT_EQ(b->text(), QStringLiteral("1234")) << name;
        QTest::keyClick(b, Qt::Key_Backspace);
        EXPECT_EQ(b->text(), QStringLiteral("123")) << name;
        QTest::keyClick(b, Qt::Key_Left);
        QTest::keyClick(b, Qt::Key_Delete);
        EXPECT_EQ(b->text(), QStringLiteral("12")) << name;
    }
    // Other boxes take any text.
    QTest::keyClicks(box("TxtName"), QStringLiteral("a1-"));
    EXPECT_EQ(box("TxtName")->text(), QStringLiteral("a1-"));
}

TEST_F(SearchDialogTest, SearchReplacesTheListAndCloses)
{
    // A leftover entry, so that a search that merely appended would be noticed.
    list.append(CardEntry { QStringLiteral("旧的"), CardRef { s.friends, 7 }, true });
    open();
    // The leading space must not prevent a match, and 苏珍 is expected although her initials run S,
    // Z.
    QTest::keyClicks(box("TxtPinYin"), QStringLiteral(" ZS"));
    click(dialog.get(), "BtnSearch");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(names(), (QStringList { QStringLiteral("张三"), QStringLiteral("苏珍") }));
    // The entry must carry the card's own folder and record, not just its text.
    EXPECT_EQ(list.entry(0).ref, (CardRef { s.friends, 1 }));
    EXPECT_TRUE(dialog->searched());
}

TEST_F(SearchDialogTest, KeyboardAlone)
{
    open();
    // Without an active window, focusWidget() would be null and the focus checks could not work.
    QApplication::setActiveWindow(dialog.get());
    // Typing goes into the Chinese name at once.
    EXPECT_EQ(QApplication::focusWidget(), box("TxtName"));
    EXPECT_TRUE(child<Button>(dialog.get(), "BtnSearch")->isDefault());
    // Row by row, left then right, then the buttons.
    const char* order[] = { "TxtPinYin", "TxtEName", "TxtLetter", "TxtWebName", "TxtAge", "TxtAgeUP",
        "TxtNote", "TxtTele", "TxtMail", "TxtFax", "BtnSearch", "BtnExit", "CobGroup", "CobSex", "TxtName" };
    for (const char* name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1StringView(name));
    }
    typeText(box("TxtName"), QStringLiteral("苏"));
    // Return in a text box triggers the default button, which was checked above to be BtnSearch.
    QTest::keyClick(box("TxtName"), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->searched());
    EXPECT_EQ(names(), QStringList { QStringLiteral("苏珍") });
}

TEST_F(SearchDialogTest, EscapeClosesWithoutSearching)
{
    list.append(CardEntry { QStringLiteral("旧的"), CardRef { s.friends, 7 }, true });
    open();
    QApplication::setActiveWindow(dialog.get());
    typeText(box("TxtName"), QStringLiteral("苏"));
    QTest::keyClick(box("TxtName"), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->searched());
    EXPECT_EQ(names(), QStringList { QStringLiteral("旧的") });
}

TEST_F(SearchDialogTest, NothingFoundShowsNoMessageAndEmptiesTheList)
{
    // The message history is kept outside the fixture, so messages from earlier tests have to be
    // cleared for the final check to mean anything.
    messages::clearHistory();
    list.append(CardEntry { QStringLiteral("旧的"), CardRef { s.friends, 7 }, true });
    open();
    QTest::keyClicks(box("TxtTele"), QStringLiteral("13900000000"));
    click(dialog.get(), "BtnSearch");
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_TRUE(messages::history().isEmpty());
}

TEST_F(SearchDialogTest, SexItems)
{
    struct Case
    {
        int index;
        QStringList expected;
    };
    // The first two cases split the four cards between them; the blank item and no selection both
    // return all four, in the same order. The nameless card counts as 女.
    const Case cases[] = {
        { 0, { QStringLiteral("张三"), QStringLiteral("李四") } },
        { 1, { QStringLiteral("苏珍"), QString() } },
        { 2, { QStringLiteral("张三"), QStringLiteral("苏珍"), QString(), QStringLiteral("李四") } },
        { -1, { QStringLiteral("张三"), QStringLiteral("苏珍"), QString(), QStringLiteral("李四") } },
    };
    for (const auto& c : cases) {
        open();
        combo("CobSex")->setCurrentIndex(c.index);
        click(dialog.get(), "BtnSearch");
        EXPECT_EQ(names(), c.expected) << c.index;
    }
}

TEST_F(SearchDialogTest, AgeBoundsFromTheBoxes)
{
    open();
    QTest::keyClicks(box("TxtAge"), QStringLiteral("20"));
    QTest::keyClicks(box("TxtAgeUP"), QStringLiteral("30"));
    click(dialog.get(), "BtnSearch");
    // 20 to 30 lets all four cards through, the nameless one included.
    EXPECT_EQ(names(),
        (QStringList { QStringLiteral("张三"), QStringLiteral("苏珍"), QString(), QStringLiteral("李四") }));
    open();
    // Reversed bounds are not swapped: no age is both at least 30 and at most 20. The list still
    // holds four names from the first search, so an empty result proves that the second one ran.
    QTest::keyClicks(box("TxtAge"), QStringLiteral("30"));
    QTest::keyClicks(box("TxtAgeUP"), QStringLiteral("20"));
    click(dialog.get(), "BtnSearch");
    EXPECT_TRUE(names().isEmpty());
}

TEST_F(SearchDialogTest, CurrentFolderScope)
{
    open(s.colleagues);
    combo("CobGroup")->setCurrentIndex(1);
    // 老人 is absent from the four cards SexItems gets with empty age boxes, and appears here with
    // an upper bound of 255.
    QTest::keyClicks(box("TxtAgeUP"), QStringLiteral("255"));
    click(dialog.get(), "BtnSearch");
    EXPECT_EQ(names(), (QStringList { QString(), QStringLiteral("老人") }));

    // A current folder without cards, and no current folder at all.
    for (const QString& folder : { s.empty, QString() }) {
        open(folder);
        combo("CobGroup")->setCurrentIndex(1);
        click(dialog.get(), "BtnSearch");
        EXPECT_EQ(list.rowCount(), 0);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
}

TEST_F(SearchDialogTest, CloseKeepsTheList)
{
    list.append(CardEntry { QStringLiteral("旧的"), CardRef { s.friends, 7 }, true });
    open();
    // Criteria are filled in, so an untouched list shows that BtnExit ignores them.
    box("TxtName")->setText(QStringLiteral("张"));
    click(dialog.get(), "BtnExit");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(names(), QStringList { QStringLiteral("旧的") });
    EXPECT_FALSE(dialog->searched());
}

TEST_F(SearchDialogTest, CannotBeClosedWhileTheFoldersAreWalked)
{
    open();
    int tries = 0;
    // The hook runs from inside the search, so it can try to close the dialog midway: by button,
    // Escape, close() and reject(). It must be set before the click, because the whole search
    // finishes within that call.
    dialog->setFolderHook([&] {
        ++tries;
        EXPECT_TRUE(dialog->isSearching());
        EXPECT_FALSE(child<Button>(dialog.get(), "BtnSearch")->isEnabled());
        click(dialog.get(), "BtnExit");
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        dialog->close();
        dialog->reject();
        EXPECT_TRUE(dialog->isVisible());
        // A second click does not start a second search.
        dialog->onSearchClicked();
    });
    click(dialog.get(), "BtnSearch");
    // Had the hook never run, none of its checks would have been made and the test would pass for
    // nothing.
    EXPECT_GT(tries, 0);
    EXPECT_FALSE(dialog->isSearching());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Four rows, as from one unrestricted search; the refused attempts to close neither cut it
    // short nor changed the accepted result.
    EXPECT_EQ(list.rowCount(), 4);
}

// A screen reader names every control; a list box by its label, not its value.
TEST_F(SearchDialogTest, EveryControlHasANameForAScreenReader)
{
    open();
    // Joining the names makes a failure print the controls at fault.
    EXPECT_EQ(unnamedControls(dialog.get()).join(u", ").toStdString(), "");
    // CobGroup must announce its label, not its current item 所有组中. TxtAgeUP needs a name of its
    // own, as the label checked before it is just an arrow.
    const std::pair<const char*, const char16_t*> named[]
        = { { "CobGroup", u"所属组" }, { "TxtAge", u"年龄" }, { "TxtAgeUP", u"年龄上限" } };
    for (const auto& [handle, name] : named)
        EXPECT_EQ(
            QAccessible::queryAccessibleInterface(dialog->findChild<QWidget*>(QLatin1StringView(handle)))
                ->text(QAccessible::Name),
            QString::fromUtf16(name))
            << handle;
}

} // namespace
