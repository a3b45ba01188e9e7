/*
 * Operates the sync dialog as a user would, with simulated keys and clicks on widgets found by
 * object name, then checks the result label and the stored state. A click on SyncStart returns
 * only when the sync is over, because the sync waits in an event loop of its own; the checks can
 * therefore follow directly. Addresses are either refused beforehand or lead to a loopback port
 * where nothing is expected to listen.
 */
#include "store/syncstate.h"
#include "sync/ui/syncdialog.h"
#include "tests/support/testenv.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

class SyncDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_old = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
        m_folder = install.makeFolder(QStringLiteral("朋友"));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_old); }

    // Finds a widget by type and object name, so renaming either in the dialog breaks these tests.
    // A miss is recorded as a failure but still returns null, which the callers use unchecked.
    template <typename T> static T* child(SyncDialog& d, const char* name)
    {
        T* w = d.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString passwordFile()
    {
        const QString path = m_data.filePath(QStringLiteral("pw"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("secret\n");
        f.close();
        ::chmod(QFile::encodeName(path).constData(), 0600);
        return path;
    }

    test::TempInstall install;
    // Built from the path of `install`, so it must stay declared after it: members are initialised
    // in the order of declaration.
    CardStore store { install.appPath() };
    QTemporaryDir m_data;
    QByteArray m_old;
    QString m_folder;
};

TEST_F(SyncDialogTest, PlainHttpToAnotherMachineIsRefusedUntilAllowed)
{
    SyncDialog d(store, m_folder, QStringLiteral("朋友"));
    d.show();
    QTest::keyClicks(child<QLineEdit>(d, "SyncUrl"), QStringLiteral("http://dav.example.org/"));
    QTest::keyClicks(child<QLineEdit>(d, "SyncPasswordFile"), passwordFile());
    QTest::mouseClick(child<QPushButton>(d, "SyncStart"), Qt::LeftButton);
    EXPECT_TRUE(child<QLabel>(d, "SyncResult")->text().contains(u"https://"));
    // No state means that the refusal came before the account was saved.
    EXPECT_FALSE(sync::loadState(m_folder));
}

TEST_F(SyncDialogTest, AFailedSyncIsShownAndTheDialogStaysUsable)
{
    SyncDialog d(store, m_folder, QStringLiteral("朋友"));
    d.show();
    QTest::keyClicks(child<QLineEdit>(d, "SyncUrl"), QStringLiteral("http://127.0.0.1:1/"));
    QTest::keyClicks(child<QLineEdit>(d, "SyncUser"), QStringLiteral("user"));
    QTest::keyClicks(child<QLineEdit>(d, "SyncPasswordFile"), passwordFile());
    QTest::mouseClick(child<QPushButton>(d, "SyncStart"), Qt::LeftButton);
    EXPECT_TRUE(child<QLabel>(d, "SyncResult")->text().startsWith(u"同步没有完成"))
        << child<QLabel>(d, "SyncResult")->text().toStdString();
    // A button left disabled would keep the user from trying again.
    EXPECT_TRUE(child<QPushButton>(d, "SyncStart")->isEnabled());
    // Nothing was downloaded, so the dialog must not report changed cards to its caller.
    EXPECT_FALSE(d.changedCards());

    // The account is kept, so the dialog opens on it next time, password aside.
    const std::optional<sync::SyncState> s = sync::loadState(m_folder);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->account.user, QStringLiteral("user"));
    // A second dialog on the same folder can know the URL and user only from what the first one
    // stored.
    SyncDialog again(store, m_folder, QStringLiteral("朋友"));
    EXPECT_EQ(child<QLineEdit>(again, "SyncUrl")->text(), QStringLiteral("http://127.0.0.1:1/"));
    EXPECT_EQ(child<QLineEdit>(again, "SyncUser")->text(), QStringLiteral("user"));
    EXPECT_TRUE(child<QLineEdit>(again, "SyncPassword")->text().isEmpty());
}

TEST_F(SyncDialogTest, EscapeWhileSyncingKeepsTheDialogUntilTheResult)
{
    SyncDialog d(store, m_folder, QStringLiteral("朋友"));
    d.show();
    QTest::keyClicks(child<QLineEdit>(d, "SyncUrl"), QStringLiteral("http://127.0.0.1:1/"));
    QTest::keyClicks(child<QLineEdit>(d, "SyncPasswordFile"), passwordFile());
    // Runs inside the sync's wait for the server.
    bool pressed = false;
    // A zero timer fires at the next turn of an event loop, which comes during the click below.
    // Capturing `pressed` by reference works because the timer has fired before the test ends.
    QTimer::singleShot(0, &d, [&] {
        pressed = true;
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    QTest::mouseClick(child<QPushButton>(d, "SyncStart"), Qt::LeftButton);
    // Without this the test could pass although Escape was never pressed during the sync.
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(child<QLabel>(d, "SyncResult")->text().isEmpty());
    // The same key closes the dialog now, so it was the running sync that held it open before.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
}

} // namespace
