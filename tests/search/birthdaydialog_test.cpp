#include "platform/ui/messages.h"
#include "search/ui/birthdaydialog.h"
#include "tests/search/dialogtest.h"
#include "tests/search/searchfixture.h"
#include "tests/support/accessiblenames.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

class BirthdayDialogTest : public ::testing::Test
{
protected:
    TempInstall install;
    CardStore store { install.appPath() };
    QString friends = install.makeFolder(QStringLiteral("朋友"));
    QString classmates = install.makeFolder(QStringLiteral("朋友/同学"));
    QStringList shownFor; // names of the cards the contact menu was shown for
    std::unique_ptr<BirthdayDialog> dialog;

    void add(const QString& folder, const QString& name, const QString& birthday, bool man,
        const QString& palm = {})
    {
        putCard(store, folder, [&](CardRecord& c) {
            c.setText(Field::Name, name);
            c.setText(Field::Birthday, birthday);
            c.setText(Field::Mobile, palm);
            c.setSex(man);
        });
    }
    void open(const QDate& today)
    {
        dialog = std::make_unique<BirthdayDialog>(
            store, today, [this](const CardRecord& card, const QPoint&, QWidget* owner) {
                EXPECT_EQ(owner, dialog.get());
                shownFor << card.text(Field::Name) + u'/' + card.text(Field::Mobile);
            });
        dialog->show();
    }
    QTreeWidget* list() { return child<QTreeWidget>(dialog.get(), "LVBirthday"); }
    QStringList row(int r)
    {
        QStringList out;
        for (int c = 0; c < 4; ++c)
            out << list()->topLevelItem(r)->text(c);
        return out;
    }
    void rightClick(int r)
    {
        const QPoint at = list()->visualItemRect(list()->topLevelItem(r)).center();
        QTest::mouseClick(list()->viewport(), Qt::RightButton, {}, at);
    }
};

TEST_F(BirthdayDialogTest, ListsTodaysBirthdaysInFourColumns)
{
    // This birthday is one day off. The card still takes number 1 in the folder, so the next one
    // there is card 2, as cardOf(0) shows.
    add(friends, QStringLiteral("不是今天"), QStringLiteral("1990-06-02"), true);
    add(friends, QStringLiteral("甲"), QStringLiteral("1990-06-01"), true);
    add(classmates, QStringLiteral("乙"), QStringLiteral("2020-06-01"), false);
    open(QDate(2020, 6, 1));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("今天谁过生日..."));
    EXPECT_TRUE(hasOnlyTitle(dialog.get()));
    EXPECT_EQ(child<QLabel>(dialog.get(), "Label1")->text(),
        QStringLiteral("下列先生小姐们今天过生日,快快发个卡吧!"));
    ASSERT_EQ(list()->columnCount(), 4);
    const QStringList captions { QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("年龄"),
        QStringLiteral("关系") };
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(list()->headerItem()->text(c), captions[c]);
    // A fifth each; the relation path also takes what would stay empty.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(list()->columnWidth(c), list()->width() / 5);
    // With a list 500 wide and a viewport of 496, the first three columns get 100 each and the
    // last one 196.
    EXPECT_EQ(list()->columnWidth(3), list()->viewport()->width() - 3 * (list()->width() / 5));
    EXPECT_GE(list()->columnWidth(3), list()->width() / 5);
    ASSERT_EQ(list()->topLevelItemCount(), 2);
    // The age is counted up to the given date: 1990 to 2020 makes 30, and a card born on that very
    // day gets 0.
    EXPECT_EQ(row(0),
        (QStringList {
            QStringLiteral("甲"), QStringLiteral("男"), QStringLiteral("30"), QStringLiteral("朋友") }));
    EXPECT_EQ(row(1),
        (QStringList {
            QStringLiteral("乙"), QStringLiteral("女"), QStringLiteral("0"), QStringLiteral("朋友\\同学") }));
    EXPECT_EQ(dialog->cardOf(0), (CardRef { friends, 2 }));
    EXPECT_EQ(dialog->cardOf(1), (CardRef { classmates, 1 }));
    EXPECT_EQ(child<Button>(dialog.get(), "BtnLink")->caption(), QStringLiteral("联系"));
    EXPECT_EQ(child<Button>(dialog.get(), "BtnExit")->caption(), QStringLiteral("关闭"));
}

TEST_F(BirthdayDialogTest, ContactMenuForTheChosenPersonsCard)
{
    add(friends, QStringLiteral("甲"), QStringLiteral("1990-06-01"), true, QStringLiteral("13900000001"));
    add(classmates, QStringLiteral("乙"), QStringLiteral("1991-06-01"), false, QStringLiteral("13900000002"));
    open(QDate(2020, 6, 1));
    // The first entry is chosen until another is picked.
    click(dialog.get(), "BtnLink");
    list()->setCurrentItem(list()->topLevelItem(1));
    click(dialog.get(), "BtnLink");
    // A right click works on the row under the mouse, although the second row was chosen before.
    rightClick(0);
    EXPECT_EQ(shownFor,
        (QStringList { QStringLiteral("甲/13900000001"), QStringLiteral("乙/13900000002"),
            QStringLiteral("甲/13900000001") }));
}

TEST_F(BirthdayDialogTest, KeyboardAlone)
{
    add(friends, QStringLiteral("甲"), QStringLiteral("1990-06-01"), true, QStringLiteral("1"));
    add(classmates, QStringLiteral("乙"), QStringLiteral("1991-06-01"), false, QStringLiteral("2"));
    open(QDate(2020, 6, 1));
    // focusWidget() looks at the active window, and a test run may not activate the dialog by
    // itself.
    QApplication::setActiveWindow(dialog.get());
    EXPECT_EQ(QApplication::focusWidget(), list());
    EXPECT_TRUE(child<Button>(dialog.get(), "BtnLink")->isDefault());
    // Down to the second person, Enter: the contact menu for that card.
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(shownFor, QStringList { QStringLiteral("乙/2") });
    QTest::keyClick(list(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), child<Button>(dialog.get(), "BtnLink"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(BirthdayDialogTest, NoSelectionNoMenu)
{
    add(friends, QStringLiteral("甲"), QStringLiteral("1990-06-01"), true);
    open(QDate(2020, 6, 1));
    // clearSelection leaves the current item in place, so this shows that the menu goes by the
    // selection.
    list()->clearSelection();
    click(dialog.get(), "BtnLink");
    EXPECT_TRUE(shownFor.isEmpty());
}

TEST_F(BirthdayDialogTest, EmptyListShowsNoMenu)
{
    add(friends, QStringLiteral("甲"), QStringLiteral("1990-06-02"), true);
    // An empty birthday matches no day and must not put the card in the list.
    add(friends, QStringLiteral("乙"), QString(), true);
    open(QDate(2020, 6, 1));
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    click(dialog.get(), "BtnLink");
    QTest::mouseClick(list()->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_TRUE(shownFor.isEmpty());
}

TEST_F(BirthdayDialogTest, CardGoneSinceTheListWasFilled)
{
    add(friends, QStringLiteral("甲"), QStringLiteral("1990-06-01"), true);
    open(QDate(2020, 6, 1));
    messages::clearHistory();
    messages::setAutoAnswer(true);
    // The list was filled before the folder goes, so its row is out of date. The button then has
    // to end in a single warning, with no call of the menu callback.
    ASSERT_TRUE(QDir(friends).removeRecursively());
    click(dialog.get(), "BtnLink");
    messages::setAutoAnswer(false);
    EXPECT_TRUE(shownFor.isEmpty());
    ASSERT_EQ(messages::history().size(), 1);
    EXPECT_EQ(messages::history()[0].icon, messages::Icon::Warning);
}

TEST_F(BirthdayDialogTest, ExitCloses)
{
    open(QDate(2020, 6, 1));
    click(dialog.get(), "BtnExit");
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(BirthdayDialogTest, EveryControlHasANameForAScreenReader)
{
    add(friends, QStringLiteral("张三"), QStringLiteral("1980-06-15"), true);
    open(QDate(2024, 6, 15));
    EXPECT_EQ(unnamedControls(dialog.get()).join(u", ").toStdString(), "");
}

} // namespace

namespace {

TEST_F(BirthdayDialogTest, AFolderThatCannotBeReadIsNamed)
{
    add(friends, QStringLiteral("甲"), QStringLiteral("1990-06-01"), true);
    add(classmates, QStringLiteral("乙"), QStringLiteral("2020-06-01"), false);
    QFile::remove(classmates + QStringLiteral("card.Crd"));
    ASSERT_TRUE(QDir().mkdir(classmates + QStringLiteral("card.Crd")));
    messages::setAutoAnswer(true);
    messages::clearHistory();
    open(QDate(2020, 6, 1));
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    ASSERT_EQ(messages::history().size(), 1);
    EXPECT_TRUE(messages::history().last().text.contains(QStringLiteral("无法读取名片夹“朋友\\同学”")))
        << messages::history().last().text.toStdString();
    EXPECT_EQ(messages::history().last().icon, messages::Icon::Warning);
    messages::setAutoAnswer(false);
}

} // namespace
