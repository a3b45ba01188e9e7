/*
 * Tests the menu that chooses an input method and the switching that follows the keyboard focus.
 * startUp gives the one shared switcher a fake backend and fills the menu; after that, moving the
 * focus between attached boxes makes the switcher call activate, and the fake notes each name in a
 * list the tests compare. One test uses a backend that hangs instead, to check that its calls run
 * on another thread and the window goes on working.
 */
#include "editor/ui/inputmethodswitcher.h"

#include "tests/inputmethod/fakeinputbackend.h"
#include "tests/support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// The backend keeps a bare pointer to activations and the switcher outlives the fixture, so
// TearDown resets the switcher while the members still exist.
class SwitcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearSettings();
        switcher().reset();
    }
    void TearDown() override
    {
        switcher().reset();
        clearSettings();
    }

    static InputMethodSwitcher& switcher() { return InputMethodSwitcher::instance(); }

    // What the main window does at start: the menu gets its elements.
    void startUp(QList<InputEngine> engines)
    {
        // Clears what an earlier start left, so one test can call startUp twice. The stored
        // settings are not cleared here, which lets a choice survive into the second start.
        switcher().reset();
        switcher().setBackend(std::make_unique<FakeInputBackend>(std::move(engines), &activations));
        switcher().setUp(&menu, Settings());
    }

    QStringList captions() const
    {
        QStringList out;
        for (QAction* a : menu.actions())
            out << a->text();
        return out;
    }
    // Positions match the menu, with the heading at 0, so engine i stands at i + 1.
    QList<bool> checks() const
    {
        QList<bool> out;
        for (QAction* a : menu.actions())
            out << a->isChecked();
        return out;
    }

    QMenu menu;
    QStringList activations;
};

// The engine keyboard-us reports an empty caption and the menu shows 英语（美国） for it; the other two
// keep their own captions.
TEST_F(SwitcherTest, MenuListsTheLayoutsUnderItsHeading)
{
    startUp(threeEngines());
    EXPECT_EQ(captions(),
        (QStringList { QStringLiteral("当前计算机内的所有输入法"), QStringLiteral("拼音"),
            QStringLiteral("英语（美国）"), QStringLiteral("五笔字型") }));
    ASSERT_EQ(switcher().menuElements().size(), 4);
    EXPECT_FALSE(menu.actions()[0]->isEnabled());
    EXPECT_EQ(menu.actions()[0]->objectName(), QStringLiteral("MnuInput0"));
    EXPECT_EQ(menu.actions()[3]->objectName(), QStringLiteral("MnuInput3"));
    // Nothing stored: the plain layout is chosen but carries no mark, as the
    // mark is given before the second reading.
    EXPECT_EQ(checks(), (QList<bool> { false, false, false, false }));
    EXPECT_EQ(switcher().state().chosenInputMethod(), switcher().state().plainLayout());
}

TEST_F(SwitcherTest, ChoosingMarksOneElementAndTheMarkSurvivesARestart)
{
    startUp(threeEngines());
    menu.actions()[3]->trigger();
    menu.actions()[1]->trigger();
    EXPECT_EQ(checks(), (QList<bool> { false, true, false, false }));
    // Menu element 1 is layout 0, since the heading takes the first place.
    EXPECT_EQ(Settings().value(QStringLiteral("Setting"), QStringLiteral("ImeSet")),
        InputMethods::settingText(switcher().state().layoutList()[0].handle));

    // Plays a restart: the menu is emptied and the choice has to come back from the stored ImeSet.
    menu.clear();
    startUp(threeEngines());
    EXPECT_EQ(checks(), (QList<bool> { false, true, false, false }));
}

TEST_F(SwitcherTest, WithoutAFrameworkTheMenuKeepsOnlyItsHeading)
{
    startUp({});
    EXPECT_EQ(captions(), QStringList { QStringLiteral("当前计算机内的所有输入法") });
    switcher().inputMethodOn();
    switcher().inputMethodOff();
    EXPECT_TRUE(activations.isEmpty());
}

// A window with boxes of both groups and of neither, named like the editor's.
class FocusTest : public SwitcherTest
{
protected:
    void SetUp() override
    {
        SwitcherTest::SetUp();
        auto* layout = new QVBoxLayout(&window);
        const struct
        {
            const char* name;
            Field field;
        } boxes[] = { { "TxtBirthday", Field::Birthday }, { "TxtName", Field::Name },
            { "TxtEName", Field::EnglishName }, { "TxtCom", Field::Company },
            { "TxtComTAxNo", Field::CompanyTaxNumber }, { "TxtComKaiHu", Field::CompanyBank } };
        for (const auto& b : boxes) {
            auto* e = new QLineEdit(&window);
            e->setObjectName(QString::fromUtf8(b.name));
            layout->addWidget(e);
            // Attached before the start-up step knows any layout, as the editor is built first.
            InputMethodSwitcher::attach(e, primaryInputGroup(b.field));
        }
        auto* note = new QPlainTextEdit(&window);
        note->setObjectName(QStringLiteral("TxtNote"));
        layout->addWidget(note);
        InputMethodSwitcher::attach(note, primaryInputGroup(Field::Note));
        window.show();
        window.activateWindow();
        // The window has to be active before any focus step, because a widget in an inactive
        // window does not get the keyboard focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Gives each test the same starting box. No backend has been set up yet, so this move
        // records nothing.
        focus("TxtBirthday");
    }

    // A failed ASSERT here returns from focus only, and the calling test goes on.
    void focus(const char* name)
    {
        auto* w = window.findChild<QWidget*>(QString::fromUtf8(name));
        ASSERT_NE(w, nullptr);
        w->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(w->hasFocus()) << name << " "
                                   << qPrintable(QApplication::focusWidget()
                                              ? QApplication::focusWidget()->objectName()
                                              : QStringLiteral("none"));
    }

    QWidget window;
};

// Entering TxtName and TxtNote gives wubi, and leaving each for TxtEName gives keyboard-us. The
// first move to TxtEName gives nothing, as no input method was on.
TEST_F(FocusTest, ChineseBoxesSwitchOnAndBackOff)
{
    startUp(threeEngines());
    menu.actions()[3]->trigger(); // 五笔字型
    focus("TxtEName");
    EXPECT_TRUE(activations.isEmpty()); // a plain box changes nothing
    focus("TxtName");
    focus("TxtEName");
    focus("TxtNote");
    focus("TxtEName");
    EXPECT_EQ(activations,
        (QStringList { QStringLiteral("wubi"), QStringLiteral("keyboard-us"), QStringLiteral("wubi"),
            QStringLiteral("keyboard-us") }));
}

// Entering TxtCom and TxtComKaiHu each calls for pinyin, while TxtComTAxNo switches neither on nor
// back, so four moves give two entries.
TEST_F(FocusTest, CompanyBoxesLeaveTheInputMethodOn)
{
    startUp(threeEngines());
    menu.actions()[1]->trigger(); // 拼音
    focus("TxtCom");
    focus("TxtComTAxNo");
    focus("TxtComKaiHu");
    focus("TxtComTAxNo");
    EXPECT_EQ(activations, (QStringList { QStringLiteral("pinyin"), QStringLiteral("pinyin") }));
    // The program's end switches back.
    switcher().inputMethodOff();
    EXPECT_EQ(activations.last(), QStringLiteral("keyboard-us"));
}

// The single layout serves as both the chosen input method and the plain one, so entering TxtName
// and leaving it activate the same name.
TEST_F(FocusTest, OnlyPlainLayoutAndNothingStoredSwitchesToThatLayout)
{
    startUp({ { QStringLiteral("xkb:us::eng"), QString() } });
    EXPECT_EQ(checks(), (QList<bool> { false, false }));
    focus("TxtName");
    focus("TxtEName");
    EXPECT_EQ(activations, (QStringList { QStringLiteral("xkb:us::eng"), QStringLiteral("xkb:us::eng") }));
}

TEST_F(FocusTest, NoFrameworkNoSwitching)
{
    startUp({});
    focus("TxtName");
    focus("TxtEName");
    focus("TxtCom");
    EXPECT_TRUE(activations.isEmpty());
}

} // namespace

namespace {

// A framework whose switches hang until the test lets them go, as a stalled
// daemon does; it notes the thread each call came on.
class StallingBackend final : public InputBackend
{
public:
    // Held by the test and the backend together, so the records stay valid whichever of them goes
    // first. Each permit in release lets one switch through; lock guards the two lists, which are
    // written on the switcher's thread and read by the test.
    struct Shared
    {
        QSemaphore release;
        QMutex lock;
        QStringList activations;
        QList<Qt::HANDLE> threads;
    };
    explicit StallingBackend(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {
    }
    QList<InputEngine> engines() override
    {
        QMutexLocker locked(&m_shared->lock);
        m_shared->threads << QThread::currentThreadId();
        return threeEngines();
    }
    bool activate(const QString& name) override
    {
        // Waits for a permit from the test, for ten seconds at most so that a failed test does not
        // hang for good. The wait comes before the lock, so other users of the lists are not shut
        // out meanwhile.
        m_shared->release.tryAcquire(1, 10000);
        QMutexLocker locked(&m_shared->lock);
        m_shared->activations << name;
        m_shared->threads << QThread::currentThreadId();
        return true;
    }

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace

TEST_F(FocusTest, TheFrameworkIsAskedAfterStartAndNeverHoldsTheWindow)
{
    auto shared = std::make_shared<StallingBackend::Shared>();
    switcher().reset();
    switcher().setBackendFactory([shared] { return std::make_unique<StallingBackend>(shared); });
    QSignalSpy answered(&switcher(), &InputMethodSwitcher::layoutsAnswered);
    switcher().setUp(&menu, Settings());
    // Nothing is asked before the event loop runs: the window shows first.
    EXPECT_EQ(captions(), QStringList { QStringLiteral("当前计算机内的所有输入法") });
    ASSERT_TRUE(answered.wait(5000));
    EXPECT_EQ(captions().size(), 4);
    menu.actions()[1]->trigger(); // 拼音

    // The switch hangs in the framework; the focus moves on regardless.
    focus("TxtName");
    focus("TxtEName");
    focus("TxtName");
    shared->release.release(3);
    ASSERT_TRUE(switcher().finishSwitching(5000));
    QMutexLocker locked(&shared->lock);
    // Only the newest switch counts once the first one returned.
    ASSERT_FALSE(shared->activations.isEmpty());
    EXPECT_EQ(shared->activations.last(), QStringLiteral("pinyin"));
    // One if the first switch had not begun when the later ones came in, two if it was already
    // hanging; the keyboard-us between them is dropped.
    EXPECT_LE(shared->activations.size(), 2);
    for (Qt::HANDLE t : std::as_const(shared->threads))
        EXPECT_NE(t, QThread::currentThreadId());
}

TEST_F(FocusTest, MenusAndOtherWidgetsSwitchNothing)
{
    startUp(threeEngines());
    menu.actions()[1]->trigger(); // 拼音
    focus("TxtName");
    // Drops the switch made on entering TxtName, so the list shows just what the menu and the
    // button cause.
    activations.clear();
    // A menu opened and closed over a Chinese box.
    QMenu popup;
    popup.addAction(QStringLiteral("文件"));
    popup.popup(window.mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    popup.close();
    QCoreApplication::processEvents();
    // A widget that is no editor box, and back.
    auto* other = new QPushButton(QStringLiteral("按钮"), &window);
    other->show();
    other->setFocus(Qt::MouseFocusReason);
    focus("TxtName");
    EXPECT_TRUE(activations.isEmpty());
    focus("TxtEName");
    EXPECT_EQ(activations, QStringList { QStringLiteral("keyboard-us") });
}
