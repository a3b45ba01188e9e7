// Starting on installations that are damaged: the program comes up, says
// what it cannot read, and leaves the files as they were.
#include "platform/ui/messages.h"
#include "prefs/settings.h"
#include "shell/ui/foldertreeview.h"
#include "shell/ui/mainwindow.h"
#include "store/cardstore.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

class BadInstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearSettings();
        messages::clearHistory();
        messages::setAutoAnswer(true);
    }
    void TearDown() override { messages::setAutoAnswer(false); }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TempInstall install;
    CardStore store { install.appPath() };
    Settings settings;
};

} // namespace

TEST_F(BadInstallTest, CardsDirectoryThatCannotBeCreated)
{
    // A plain file where the Cards directory belongs: it can be neither created nor read.
    write(install.appPath() + QStringLiteral("Cards"), "not a folder");
    MainWindow w(store, settings);
    EXPECT_TRUE(w.startUp({ QStringLiteral("velmora") }));
    w.show();
    EXPECT_EQ(w.tree()->model()->rowCount(), 1);
    EXPECT_EQ(w.cardList().rowCount(), 0);
    EXPECT_EQ(read(install.appPath() + QStringLiteral("Cards")), QByteArray("not a folder"));
}

TEST_F(BadInstallTest, DamagedCardFilesListWhatCanBeReadAndStayUntouched)
{
    const QString a = install.makeFolder(QStringLiteral("朋友"));
    // Three slots in use over a record file that holds one and a half records,
    // with bytes that do not decode in the first name.
    QByteArray crd(6145 + 3000, ' ');
    crd.replace(0, 4, QByteArray("\xff\xfe\x81\x30", 4));
    write(a + QStringLiteral("card.Crd"), crd);
    write(a + QStringLiteral("card.Spc"), QByteArray("\xff\x07\xff\xff", 4));
    const QByteArray spcBefore = read(a + QStringLiteral("card.Spc"));

    MainWindow w(store, settings);
    ASSERT_TRUE(w.startUp({ QStringLiteral("velmora") }));
    w.show();
    const QModelIndexList found = w.tree()->model()->match(w.tree()->rootFolder(), Qt::DisplayRole,
        QStringLiteral("朋友"), -1, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    w.tree()->setCurrentFolder(found.first());
    w.showFolder(found.first());
    // Slot bytes other than 255 are not cards; the cards past the end read as empty ones.
    EXPECT_EQ(w.cardList().rowCount(), 3);
    EXPECT_TRUE(w.cardList().entry(0).text.contains(QChar(QChar::ReplacementCharacter)));
    EXPECT_EQ(w.cardList().entry(2).text, QString());
    w.openFromList(0);
    EXPECT_EQ(read(a + QStringLiteral("card.Crd")), crd);
    EXPECT_EQ(read(a + QStringLiteral("card.Spc")), spcBefore);
}
