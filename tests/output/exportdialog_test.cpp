/*
 * Drives the export dialog from the typed file name to the written file, the message shown on
 * failure and the request to open the result. The fixture stores two cards in different folders,
 * lists both, and replaces the desktop opener with one that records requests. Most tests set the
 * name and call exportCards() directly; others click the buttons or go through showExportDialog()
 * with a modal runner in place of the real modal loop. These hooks are global, so they have to be
 * reset after use.
 */
#include "contact/desktopopen.h"
#include "contact/ui/modalrunner.h"
#include "controls/ui/button.h"
#include "editor/ui/filedialogs.h"
#include "output/ui/exportdialog.h"
#include "output/ui/outputcommands.h"
#include "platform/ui/messages.h"
#include "store/cardfolder.h"
#include "store/ui/cardlistmodel.h"
#include "tests/output/outputfixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

class ExportDialogTest : public ::testing::Test
{
protected:
    test::OutputStore s;
    CardListModel list;
    QList<DesktopRequest> opened;
    QStringList zhang, li;

    void SetUp() override
    {
        messages::clearHistory();
        messages::setAutoAnswer(true);
        // The opener keeps a pointer to this fixture, so TearDown() has to remove it before the
        // fixture is destroyed. Returning true reports the open as successful.
        setDesktopOpener([this](const DesktopRequest& r) {
            opened << r;
            return true;
        });
        const int a = test::storeCard(s.store, s.friends, [](CardRecord& c) {
            c.setText(Field::Name, u"张三"_qs);
            c.setSex(true);
        });
        const int b = test::storeCard(
            s.store, s.classmates, [](CardRecord& c) { c.setText(Field::Name, u"李四"_qs); });
        // Row 0 is 张三 and row 1 is 李四. Walking the store gives the same order, the top folder
        // before the one below it, so the list and the "all" set produce equal text.
        list.setEntries({ s.entry(s.friends, a), s.entry(s.classmates, b) });
        zhang = { u"姓名:张三"_qs, u"姓别:男"_qs, u"关系:朋友"_qs, u"生日:"_qs, u" "_qs };
        li = { u"姓名:李四"_qs, u"姓别:女"_qs, u"关系:朋友\\同学"_qs, u"生日:"_qs, u" "_qs };
    }
    void TearDown() override
    {
        setDesktopOpener({});
        messages::setAutoAnswer(false);
    }
    QByteArray content(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Returns the result of the export, without showing the dialog or passing through its button.
    bool run(ExportDialog& dlg, const QString& name)
    {
        dlg.fileNameBox()->setText(name);
        return dlg.exportCards();
    }
    // The path ends in a slash, so tests append file names to it directly.
    QString dir() const { return s.install.appPath(); }
};

TEST_F(ExportDialogTest, LooksLikeTheExportWindow)
{
    ExportDialog dlg(s.store, list, CardSet::All);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("输出到文件中"));
    EXPECT_EQ(dlg.findChild<Button*>(QStringLiteral("BtnOpen"))->caption(), QStringLiteral(">"));
    EXPECT_EQ(dlg.findChild<Button*>(QStringLiteral("BtnOk"))->caption(), QStringLiteral("输出"));
    EXPECT_EQ(dlg.findChild<Button*>(QStringLiteral("BtnCancel"))->caption(), QStringLiteral("关闭"));
    EXPECT_FALSE(dlg.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

// Just the end of the name counts: "c.txt.bak" contains ".txt" but still gets another one. The
// completed name is put back into the box, and an ending already there keeps its case.
TEST_F(ExportDialogTest, TxtIsAppendedUnlessTheNameEndsInItInAnyCase)
{
    struct
    {
        const char16_t* typed;
        const char16_t* shown;
    } cases[] = { { u"名片", u"名片.txt" }, { u"a.TXT", u"a.TXT" }, { u"b.tXt", u"b.tXt" },
        { u"c.txt.bak", u"c.txt.bak.txt" } };
    for (const auto& c : cases) {
        ExportDialog dlg(s.store, list, CardSet::List);
        ASSERT_TRUE(run(dlg, dir() + QString::fromUtf16(c.typed)));
        EXPECT_EQ(dlg.fileNameBox()->text(), dir() + QString::fromUtf16(c.shown));
        EXPECT_EQ(content(dir() + QString::fromUtf16(c.shown)), test::gbkLines(zhang + li));
    }
    // Each written file was opened by the desktop.
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened.last().url, QUrl::fromLocalFile(dir() + QStringLiteral("c.txt.bak.txt")));
}

TEST_F(ExportDialogTest, ExportingTwiceAppendsAndAnEmptySelectionStillMakesTheFile)
{
    const QString file = dir() + QStringLiteral("out.txt");
    ExportDialog all(s.store, list, CardSet::All);
    ASSERT_TRUE(run(all, file));
    // Selects 李四 alone, so the second export adds one card after the two of the first: 张三, 李四, 李四.
    list.selection()->select(list.index(1), QItemSelectionModel::Select);
    ExportDialog sel(s.store, list, CardSet::Selected);
    ASSERT_TRUE(run(sel, file));
    EXPECT_EQ(content(file), test::gbkLines(zhang + li + li));

    list.selection()->clearSelection();
    const QString empty = dir() + QStringLiteral("empty.txt");
    ExportDialog none(s.store, list, CardSet::Selected);
    // An empty set is no failure: the file is created with no bytes and opened like any other.
    ASSERT_TRUE(run(none, empty));
    EXPECT_EQ(content(empty), QByteArray());
    EXPECT_EQ(opened.last().url, QUrl::fromLocalFile(empty));

    list.clear();
    ExportDialog cur(s.store, list, CardSet::List);
    ASSERT_TRUE(run(cur, dir() + QStringLiteral("cur")));
    EXPECT_EQ(content(dir() + QStringLiteral("cur.txt")), QByteArray());
}

TEST_F(ExportDialogTest, FailuresShowTheDescriptionAndKeepTheDialogOpen)
{
    // A full disk: the name leads to /dev/full.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), dir() + QStringLiteral("full.txt")));
    struct
    {
        QString name;
        const char16_t* message;
    } cases[] = {
        { QStringLiteral("   "), u"请输入文件名" },
        { dir() + QStringLiteral("无此目录/x.txt"), u"系统找不到指定的路径。" },
        { dir() + QStringLiteral("full.txt"), u"磁盘空间不足。" },
    };
    auto named = [](const QString& name, const QString& text) {
        // The file the export writes is named with the failure.
        return name.trimmed().isEmpty() ? text : QStringLiteral("文件“%1”：%2").arg(name, text);
    };
    for (const auto& c : cases) {
        ExportDialog dlg(s.store, list, CardSet::List);
        bool closed = false;
        QObject::connect(&dlg, &QDialog::finished, [&] { closed = true; });
        dlg.show();
        dlg.fileNameBox()->setText(c.name);
        // Clearing the history for each case makes the size check below mean exactly one message
        // for this click.
        messages::clearHistory();
        // The click goes through the button's handler, which is where a failed export could
        // wrongly close the dialog; calling exportCards() would not exercise that.
        QTest::mouseClick(dlg.findChild<Button*>(QStringLiteral("BtnOk")), Qt::LeftButton);
        ASSERT_EQ(messages::history().size(), 1) << c.name.toStdString();
        EXPECT_EQ(messages::history().last().text, named(c.name, QString::fromUtf16(c.message)));
        EXPECT_EQ(messages::history().last().icon, messages::Icon::Warning);
        EXPECT_FALSE(closed);
        EXPECT_TRUE(dlg.isVisible());
    }
    // A failed export must not ask the desktop to open anything.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ExportDialogTest, ACardThatCannotBeReadWritesNothing)
{
    const QString file = dir() + QStringLiteral("out.txt");
    ExportDialog first(s.store, list, CardSet::List);
    ASSERT_TRUE(run(first, file));
    // The second folder vanishes: its card cannot be read any more.
    ASSERT_TRUE(QDir(s.classmates).removeRecursively());
    ExportDialog second(s.store, list, CardSet::List);
    EXPECT_FALSE(run(second, file));
    // 张三 can still be read, yet is not added a second time. The whole text must therefore be
    // gathered before the file is touched, or a failure halfway would leave part of an export
    // behind.
    EXPECT_EQ(content(file), test::gbkLines(zhang + li));
    EXPECT_EQ(messages::history().last().text, QStringLiteral("名片夹“朋友\\同学”：系统找不到指定的路径。"));
}

TEST_F(ExportDialogTest, ACardFolderWhoseFileIsALinkIsNamed)
{
    // card.Crd of 朋友\同学 is a link: the failure is the folder's, not the target's.
    const QString crd = CardFolder(s.classmates).crdFile();
    ASSERT_TRUE(QFile::rename(crd, crd + QStringLiteral(".real")));
    // The link leads to a sound card file, so reading through it would succeed. The refusal has to
    // come from looking at the kind of file, and it has to do so for listed cards and for the walk
    // over the store alike.
    ASSERT_TRUE(QFile::link(crd + QStringLiteral(".real"), crd));
    for (CardSet set : { CardSet::List, CardSet::All }) {
        ExportDialog dlg(s.store, list, set);
        EXPECT_FALSE(run(dlg, dir() + QStringLiteral("out.txt")));
        // Which file, and what is wrong with it.
        EXPECT_EQ(messages::history().last().text,
            QStringLiteral("名片夹“朋友\\同学”：名片文件“%1”不是普通文件（一个链接、管道或设备），不予打开。")
                .arg(crd));
    }
}

TEST_F(ExportDialogTest, AListedCardChangedOnDiskIsSaidAndTheListReadAgain)
{
    // Another program deletes 李四; in the second case it stores a stranger under its number.
    for (bool reused : { false, true }) {
        // The reread callback below only counts, so the list is set up afresh for each case, with
        // 李四 as number 1 of the folder.
        list.setEntries({ list.entry(0), CardEntry { u"李四"_qs, { s.classmates, 1 }, false } });
        CardFolder(s.classmates).free(1);
        if (reused) {
            CardRecord stranger;
            stranger.setText(Field::Name, u"陌生人"_qs);
            // The freed number is given out again, so record 1 exists but holds someone else.
            // Checking that the record is there would not be enough; its content has to be
            // compared with the entry.
            ASSERT_EQ(CardFolder(s.classmates).add(stranger), 1);
        }
        const QString file = dir() + QStringLiteral("stale%1.txt").arg(reused);
        int reread = 0;
        // The runner takes the place of the modal loop: it does the user's part while the dialog
        // exists and then returns.
        setModalRunner([&](QDialog& d) {
            auto* dlg = static_cast<ExportDialog*>(&d);
            dlg->fileNameBox()->setText(file);
            EXPECT_FALSE(dlg->exportCards());
        });
        showExportDialog(nullptr, s.store, list, CardSet::List, [&] { ++reread; });
        // The runner refers to locals of this loop, so it has to be gone before they are.
        setModalRunner({});
        EXPECT_EQ(reread, 1) << reused;
        EXPECT_EQ(messages::history().last().text, CardChanged().description());
        EXPECT_FALSE(QFile::exists(file)) << "nothing written";
        // Restore the folder for the next case.
        if (reused)
            CardFolder(s.classmates).free(1);
        CardRecord li4;
        li4.setText(Field::Name, u"李四"_qs);
        ASSERT_EQ(CardFolder(s.classmates).add(li4), 1);
    }
}

TEST_F(ExportDialogTest, TheBrowseButtonTakesTheSaveDialogsChoice)
{
    ExportDialog dlg(s.store, list, CardSet::List);
    dlg.show();
    dlg.fileNameBox()->setText(QStringLiteral("旧"));
    // An empty name stands for a cancelled dialog, which must leave the typed text alone.
    FileDialogs::setNextFileName(QString()); // cancelled
    QTest::mouseClick(dlg.findChild<Button*>(QStringLiteral("BtnOpen")), Qt::LeftButton);
    EXPECT_EQ(dlg.fileNameBox()->text(), QStringLiteral("旧"));
    FileDialogs::setNextFileName(dir() + QStringLiteral("选的.txt"));
    QTest::mouseClick(dlg.findChild<Button*>(QStringLiteral("BtnOpen")), Qt::LeftButton);
    EXPECT_EQ(dlg.fileNameBox()->text(), dir() + QStringLiteral("选的.txt"));
    // The export appends: the dialog does not offer to replace a file.
    ASSERT_FALSE(FileDialogs::history().isEmpty());
    EXPECT_EQ(FileDialogs::history().last().action, FileDialogs::Save);
    EXPECT_FALSE(FileDialogs::history().last().confirmOverwrite);
}

TEST_F(ExportDialogTest, TheCommandShowsTheDialogForItsSet)
{
    QList<CardSet> sets;
    setModalRunner([&](QDialog& d) {
        auto* dlg = qobject_cast<ExportDialog*>(&d);
        // This leaves the lambda and not the test, but the set is then not recorded and the final
        // comparison fails as well.
        ASSERT_NE(dlg, nullptr);
        sets << dlg->cardSet();
    });
    showExportDialog(nullptr, s.store, list, CardSet::Selected);
    showExportDialog(nullptr, s.store, list, CardSet::All);
    setModalRunner({});
    EXPECT_EQ(sets, (QList<CardSet> { CardSet::Selected, CardSet::All }));
}

} // namespace
