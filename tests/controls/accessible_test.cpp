#include "controls/ui/button.h"
#include "controls/ui/linklabel.h"
#include "controls/ui/listbox.h"
#include "controls/ui/toolbarkeys.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

QAccessibleInterface* reader(QObject* o)
{
    return QAccessible::queryAccessibleInterface(o);
}

// The program's button as a screen reader sees it: a push button named by its
// caption, with a press action and its states.
TEST(ButtonAccessibility, RoleNameActionsAndStates)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* ok = new Button(QStringLiteral("确定"), Button::Style::Dialog, &window);
    auto* arrow = new Button(QStringLiteral("▲"), Button::Style::Small, &window);
    auto* marked = new Button(QStringLiteral("查找(&F) && 关闭"), Button::Style::Dialog, &window);
    for (Button* b : { ok, arrow, marked })
        layout->addWidget(b);
    arrow->setToolTip(QStringLiteral("上一个"));
    arrow->setAccessibleName(QStringLiteral("上移"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const struct
    {
        Button* button;
        const char* name;
    } cases[] = { { ok, "确定" }, { arrow, "上移" }, { marked, "查找(F) & 关闭" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* a = reader(c.button);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::Button);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name));
        ASSERT_NE(a->actionInterface(), nullptr);
        EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        EXPECT_TRUE(a->state().focusable);
        EXPECT_FALSE(a->state().disabled);
    }
    EXPECT_EQ(reader(arrow)->text(QAccessible::Description), QStringLiteral("上一个"));

    // Pressing through the reader clicks; a disabled button neither offers nor takes it.
    QSignalSpy clicks(ok, &Button::click);
    reader(ok)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 1);
    ok->setEnabled(false);
    EXPECT_TRUE(reader(ok)->state().disabled);
    EXPECT_FALSE(
        reader(ok)->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    reader(ok)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 1);
    ok->setEnabled(true);

    // Focused and default states; a new caption is the new name.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    marked->setFocus();
    EXPECT_TRUE(reader(marked)->state().focused);
    EXPECT_FALSE(reader(ok)->state().focused);
    ok->setDefault(true);
    EXPECT_TRUE(reader(ok)->state().defaultButton);
    ok->setCaption(QStringLiteral("应用"));
    EXPECT_EQ(reader(ok)->text(QAccessible::Name), QStringLiteral("应用"));
}

// The toolbar is one Tab stop; the arrows, Home and End go along its enabled
// buttons, Enter presses the one with the focus.
TEST(ToolbarKeys, OneTabStopArrowsWithin)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new Button(QStringLiteral("前"), Button::Style::Dialog, &window);
    auto* bar = new QToolBar(&window);
    QList<QAction*> actions;
    for (const char* t : { "一", "二", "三", "四" })
        actions << bar->addAction(QString::fromUtf8(t));
    auto* after = new Button(QStringLiteral("后"), Button::Style::Dialog, &window);
    bar->insertSeparator(actions[2]);
    actions[1]->setEnabled(false);
    layout->addWidget(before);
    layout->addWidget(bar);
    layout->addWidget(after);
    makeToolbarKeyboardReachable(bar);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto button = [&](int i) { return bar->widgetForAction(actions[i]); };
    auto focused = [] { return QApplication::focusWidget(); };

    before->setFocus();
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), button(0));
    QTest::keyClick(focused(), Qt::Key_Right); // past the disabled button and the separator
    EXPECT_EQ(focused(), button(2));
    QTest::keyClick(focused(), Qt::Key_End);
    EXPECT_EQ(focused(), button(3));
    QTest::keyClick(focused(), Qt::Key_Right); // the end stays the end
    EXPECT_EQ(focused(), button(3));
    QTest::keyClick(focused(), Qt::Key_Left);
    EXPECT_EQ(focused(), button(2));
    QSignalSpy triggered(actions[2], &QAction::triggered);
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(triggered.count(), 1);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), after);
    // Back in, the stop is the button used last.
    QTest::keyClick(focused(), Qt::Key_Backtab);
    EXPECT_EQ(focused(), button(2));
    QTest::keyClick(focused(), Qt::Key_Home);
    EXPECT_EQ(focused(), button(0));
    // A stop that becomes disabled hands the Tab stop on.
    actions[0]->setEnabled(false);
    after->setFocus();
    QTest::keyClick(focused(), Qt::Key_Backtab);
    EXPECT_EQ(focused(), button(2));
}

// The program's list box is named by its label; its value is the item shown.
TEST(ListBoxAccessibility, NamedByItsLabelValuedByItsItem)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("所属组"), &window);
    auto* box = new ListBox(&window);
    box->addItems({ QStringLiteral("所有组中"), QStringLiteral("在当前组中查找") });
    label->setBuddy(box);
    layout->addWidget(label);
    layout->addWidget(box);
    window.show();
    QAccessibleInterface* a = reader(box);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::ComboBox);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("所属组"));
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("所有组中"));
    box->setCurrentIndex(1);
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("在当前组中查找"));
    EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    EXPECT_EQ(a->childCount(), 1);
    EXPECT_EQ(a->indexOfChild(a->child(0)), 0);
}

// A link label is a link named by its text; pressing it opens its address.
TEST(LinkAccessibility, NamedByItsTextPressOpens)
{
    QStringList opened;
    LinkLabel::setOpener([&](const QString& t) {
        opened << t;
        return true;
    });
    LinkLabel link(QStringLiteral("support@velmora.cn"));
    link.show();
    QAccessibleInterface* a = reader(&link);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Link);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("support@velmora.cn"));
    EXPECT_TRUE(a->state().focusable);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened, QStringList { QStringLiteral("mailto:support@velmora.cn") });
    LinkLabel::setOpener({});
}

} // namespace
