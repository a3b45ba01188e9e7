/*
 * Drives the main window over a temporary install to check vCard import and export, the quick find
 * box and the pinyin suggestion. A typical test makes its folders and cards on disk, calls
 * start(), picks a folder with select(), triggers a command or types keys, then compares listed()
 * or shown() with what is expected. File names and message answers are set in advance through
 * process-wide helpers, so they have to be in place before the command that needs them runs. One
 * test builds the import preview directly and needs no main window.
 */
#include "editor/ui/cardeditor.h"
#include "editor/ui/filedialogs.h"
#include "platform/ui/messages.h"
#include "prefs/settings.h"
#include "shell/ui/cardviews.h"
#include "shell/ui/foldertreeview.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/quickfindbox.h"
#include "tests/editor/modal.h"
#include "tests/shell/shelltestutil.h"
#include "tests/support/accessiblenames.h"
#include "tests/support/testenv.h"
#include "tests/vcard/vcardtestutil.h"
#include "vcard/ui/vcardcommands.h"
#include "vcard/ui/vcardimportdialog.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

QString s(const char16_t* t)
{
    // Without a length, fromUtf16 reads up to the terminating zero, so a literal with a zero
    // inside would be cut there.
    return QString::fromUtf16(t);
}

class VcardWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings, histories and the auto-answer flag outlive a single test. They are reset
        // before start() creates the window, so nothing from an earlier test reaches it.
        clearSettings();
        messages::clearHistory();
        messages::setAutoAnswer(true);
        FileDialogs::clearHistory();
    }
    void TearDown() override
    {
        // The window goes first, while auto-answer is still on, so a message raised during its
        // destruction is not left waiting for a click.
        window.reset();
        messages::setAutoAnswer(false);
    }
    MainWindow& start()
    {
        window = std::make_unique<MainWindow>(store, settings);
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(window->startUp({ QStringLiteral("velmora") }));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }
    // Finds the first folder with this name at any depth, so names must be unique within a test. A
    // failed ASSERT here leaves this helper, not the calling test.
    void select(const QString& folderName)
    {
        FolderTreeView* tree = window->tree();
        const QModelIndexList found = tree->model()->match(
            tree->rootFolder(), Qt::DisplayRole, folderName, 1, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << folderName.toStdString();
        tree->setCurrentFolder(found.first());
        // The click takes the same path as a user's. visualRect gives viewport coordinates, so the
        // event goes to the viewport and not to the tree itself.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(found.first()).center());
    }
    QStringList listed() const
    {
        QStringList out;
        for (const CardEntry& e : window->cardList().entries())
            out << e.text;
        return out;
    }
    // Matches part of any message since SetUp cleared the history, so a message from an earlier
    // step of the same test counts too.
    bool shown(const QString& part) const
    {
        for (const messages::Shown& m : messages::history())
            if (m.text.contains(part))
                return true;
        return false;
    }

    // The order matters: store takes its path from install, so install must be built first.
    // Destruction runs in reverse, so the temporary install outlasts the window, settings and
    // store.
    TempInstall install;
    CardStore store { install.appPath() };
    Settings settings;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(VcardWindowTest, ImportGoesThroughThePreviewWithDuplicatesLeftUnchecked)
{
    const QString folder = install.makeFolder(s(u"朋友"));
    CardRecord known;
    known.setText(Field::Name, s(u"王小明"));
    known.setText(Field::Mobile, QStringLiteral("139-1234-5678"));
    CardFolder(folder).add(known);
    MainWindow& w = start();
    select(s(u"朋友"));
    ASSERT_EQ(listed(), QStringList { s(u"王小明") });

    FileDialogs::setNextFileName(sourceDir() + QStringLiteral("/tests/vcard/fixtures/phone-2.1.vcf"));
    bool seen = false;
    // Set up before trigger(), which does not return until the modal dialog closes. An ASSERT that
    // fails in here leaves just the lambda, so seen stays false and the check after trigger()
    // reports it.
    whenModal([&](QWidget* dlg) {
        auto* preview = qobject_cast<VcardImportDialog*>(dlg);
        ASSERT_NE(preview, nullptr);
        QTreeWidget* list = preview->cardList();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(0), s(u"王小明"));
        EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
        EXPECT_TRUE(list->topLevelItem(0)->text(3).contains(s(u"可能重复")));
        EXPECT_EQ(list->topLevelItem(1)->text(0), s(u"曾志伟"));
        EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("+86 137 0000 1111"));
        EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("zeng@example.com"));
        EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
        // Row 0 matches the card already in the folder and starts unchecked, which leaves index 1
        // as the sole choice.
        EXPECT_EQ(preview->checkedCards(), QList<int> { 1 });
        seen = true;
        preview->findChild<QPushButton*>(QStringLiteral("BtnImport"))->click();
    });
    w.commands().vcardImport->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(listed(), (QStringList { s(u"王小明"), s(u"曾志伟") }));
    EXPECT_TRUE(shown(s(u"已经导入 1 个名片")));
}

// Builds the dialog from parsed text and shows it without a modal loop, so the test can go on
// clicking its buttons directly. The eight-character name is cut to its first five, and X-GENDER
// adds no line, hence one child.
TEST_F(VcardWindowTest, PreviewListsEveryChangedValueUnderItsCard)
{
    const QByteArray v
        = s(u"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:爱新觉罗溥仪先生\r\nX-GENDER:Male\r\nEND:VCARD\r\n").toUtf8();
    const vcard::ReadResult r = vcard::readVcards(v);
    VcardImportDialog preview(r.cards, { false }, s(u"朋友"));
    QTreeWidgetItem* item = preview.cardList()->topLevelItem(0);
    ASSERT_EQ(item->childCount(), 1);
    EXPECT_TRUE(item->isExpanded());
    EXPECT_EQ(item->child(0)->text(0), s(u"中文名字"));
    EXPECT_EQ(item->child(0)->text(1), s(u"“爱新觉罗溥仪先生” → “爱新觉罗溥”"));
    EXPECT_TRUE(item->text(3).contains(s(u"1 项内容有改动")));
    preview.show();
    // Comparing the joined names with an empty string makes a failure print which controls lack a
    // name.
    EXPECT_EQ(test::unnamedControls(&preview).join(u", ").toStdString(), "");
    preview.findChild<QPushButton*>(QStringLiteral("BtnNone"))->click();
    EXPECT_TRUE(preview.checkedCards().isEmpty());
    EXPECT_FALSE(preview.findChild<QPushButton*>(QStringLiteral("BtnImport"))->isEnabled());
}

TEST_F(VcardWindowTest, AFileThatIsNoVcardGivesAMessageAndImportsNothing)
{
    const QString folder = install.makeFolder(s(u"朋友"));
    MainWindow& w = start();
    select(s(u"朋友"));
    FileDialogs::setNextFileName(sourceDir() + QStringLiteral("/tests/vcard/fixtures/not-a-vcard.txt"));
    w.commands().vcardImport->trigger();
    EXPECT_TRUE(shown(s(u"不是vCard文件，没有导入任何名片")));
    // Asks the folder on disk and not the window's list, so a card stored but not displayed would
    // still be noticed.
    EXPECT_TRUE(CardFolder(folder).usedRecords().isEmpty());
}

TEST_F(VcardWindowTest, ExportWritesTheSelectedOrTheListedCards)
{
    const QString folder = install.makeFolder(s(u"朋友"));
    for (const char16_t* n : { u"甲", u"乙", u"丙" })
        addCard(store, folder, { s(n) });
    MainWindow& w = start();
    select(s(u"朋友"));
    const QString path = install.appPath() + QStringLiteral("out.vcf");
    setNextVcardExportFile(path, vcard::Version::V30);
    w.commands().vcardExportList->trigger();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    // The same QFile is opened again below, and open() fails on a file that is still open.
    f.close();
    EXPECT_EQ(all.count("BEGIN:VCARD"), 3);
    EXPECT_EQ(all.count("VERSION:3.0"), 3);

    // Rows count from 0, so row 1 is 乙. ClearAndSelect drops any earlier selection, which would
    // otherwise be exported as well.
    w.cardList().selection()->select(w.cardList().index(1), QItemSelectionModel::ClearAndSelect);
    setNextVcardExportFile(path, vcard::Version::V40);
    w.commands().vcardExportSelected->trigger();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray one = f.readAll();
    // One card, not four: the second export replaces the file's contents instead of adding to
    // them.
    EXPECT_EQ(one.count("BEGIN:VCARD"), 1);
    // The line breaks on both sides make sure that FN holds the name and nothing more.
    EXPECT_TRUE(one.contains(s(u"\r\nFN:乙\r\n").toUtf8()));
    EXPECT_TRUE(one.contains("VERSION:4.0"));
}

TEST_F(VcardWindowTest, FindBoxNarrowsTheListAsTheUserTypes)
{
    const QString a = install.makeFolder(QStringLiteral("a"));
    const QString ab = install.makeFolder(QStringLiteral("a/b"));
    const QString c = install.makeFolder(QStringLiteral("c"));
    addCard(store, a, { s(u"张三") });
    addCard(store, a, { s(u"李四") });
    addCard(store, ab, { s(u"张小三") });
    addCard(store, c, { s(u"张五") });
    MainWindow& w = start();
    select(QStringLiteral("a"));
    ASSERT_EQ(listed(), (QStringList { s(u"张三"), s(u"李四") }));
    QuickFindBox* find = w.quickFind();

    // Key focus and focusWidget() depend on an active window, so the test waits for activation
    // before it touches focus.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.nameList()->setFocus();
    QTest::keyClick(w.nameList(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), find->edit());

    // Initials must follow one another: 张三 gives zs, while 张小三 in the sub-folder gives zxs and is
    // not found.
    QTest::keyClicks(find->edit(), QStringLiteral("zs"));
    EXPECT_EQ(listed(), (QStringList { s(u"张三") }));
    find->edit()->clear();
    // Full syllables match too, and the search reaches into a/b, so 张小三 joins the list.
    QTest::keyClicks(find->edit(), QStringLiteral("san"));
    EXPECT_EQ(listed(), (QStringList { s(u"张三"), s(u"张小三") }));
    EXPECT_EQ(w.statusText(1), QStringLiteral("2 个名片"));
    QTest::keyClick(find->edit(), Qt::Key_Escape);
    EXPECT_TRUE(find->edit()->text().isEmpty());
    EXPECT_EQ(listed(), (QStringList { s(u"张三"), s(u"李四") }));

    find->allFoldersButton()->setChecked(true);
    QTest::keyClicks(find->edit(), QStringLiteral("ZHANG"));
    // In walk order: a folder's sub-folders together, then below each.
    EXPECT_EQ(listed(), (QStringList { s(u"张三"), s(u"张五"), s(u"张小三") }));
    // The text stays in the box, so switching back filters again at once: 张五 from folder c drops
    // out and 张小三 from a/b stays.
    find->allFoldersButton()->setChecked(false);
    EXPECT_EQ(listed(), (QStringList { s(u"张三"), s(u"张小三") }));
    // A folder clicked while searching is searched.
    select(QStringLiteral("c"));
    EXPECT_EQ(listed(), (QStringList { s(u"张五") }));
}

TEST_F(VcardWindowTest, EditorSuggestsThePinyinOfTheNameInTheEmptyPinyinBox)
{
    install.makeFolder(QStringLiteral("a"));
    MainWindow& w = start();
    select(QStringLiteral("a"));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.editor()->newCard();
    w.editor()->selectTab(0);
    auto* name = w.editor()->page(0)->findChild<QLineEdit*>(QStringLiteral("TxtName"));
    auto* pinyin = w.editor()->page(0)->findChild<QLineEdit*>(QStringLiteral("TxtPinYin"));
    auto* ename = w.editor()->page(0)->findChild<QLineEdit*>(QStringLiteral("TxtEName"));
    // All three boxes are used through their pointers below, so the test stops here if one was not
    // found.
    ASSERT_TRUE(name && pinyin && ename);
    name->setFocus();
    // What an input method commits.
    name->insert(s(u"曾国藩"));
    // Moving the focus away ends the edit of the name before the suggestion is checked.
    ename->setFocus();
    // Shown in grey, not typed into the box.
    EXPECT_EQ(pinyin->text(), QString());
    // 曾 can also be read ceng; as a surname it is zeng, so this checks the choice of reading as
    // well.
    EXPECT_EQ(pinyin->placeholderText(), QStringLiteral("zeng guo fan"));
    // The user's own pinyin stays.
    pinyin->setText(QStringLiteral("Zeng"));
    name->setFocus();
    name->insert(s(u"公"));
    ename->setFocus();
    EXPECT_EQ(pinyin->text(), QStringLiteral("Zeng"));
}

TEST_F(VcardWindowTest, FindBoxKeysLeadIntoTheListAndTheTableShowsTheSameCards)
{
    const QString a = install.makeFolder(QStringLiteral("a"));
    const QString ab = install.makeFolder(QStringLiteral("a/b"));
    addCard(store, a, { s(u"张三") });
    addCard(store, a, { s(u"李四") });
    addCard(store, ab, { s(u"张小三") });
    MainWindow& w = start();
    select(QStringLiteral("a"));
    QuickFindBox* find = w.quickFind();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    find->focusBox();
    QTest::keyClicks(find->edit(), QStringLiteral("san"));
    ASSERT_EQ(listed(), (QStringList { s(u"张三"), s(u"张小三") }));

    // The table on the right shows the cards the list and the count show.
    auto tableNames = [&] {
        // Reads the model afresh at each call, so the same lambda serves before and after the
        // search is cleared.
        QStringList out;
        for (int r = 0; r < w.tableModel().rowCount(); ++r)
            out << w.tableModel().data(w.tableModel().index(r, 0), Qt::DisplayRole).toString();
        return out;
    };
    EXPECT_EQ(tableNames(), listed());
    EXPECT_EQ(w.statusText(1), QStringLiteral("2 个名片"));
    // The row counts from 0 but the card number from 1: 张小三 is in the second row and is the first
    // card of a/b. The reference names the card's own folder, not the selected one.
    EXPECT_EQ(w.tableModel().cardRef(1), (CardRef { ab, 1 }));

    // Down: into the list, on its first card.
    QTest::keyClick(find->edit(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w.nameList());
    EXPECT_EQ(w.cardList().selectedRows(), QList<int> { 0 });

    // Enter: the first card found opens.
    find->focusBox();
    // No clear() is needed after focusBox(): the typed text takes the place of "san". Added to it,
    // "sanzxs" would find none of these cards.
    QTest::keyClicks(find->edit(), QStringLiteral("zxs"));
    ASSERT_EQ(listed(), QStringList { s(u"张小三") });
    QTest::keyClick(find->edit(), Qt::Key_Return);
    ASSERT_TRUE(w.editor()->editorCardRef().has_value());
    EXPECT_EQ(*w.editor()->editorCardRef(), (CardRef { ab, 1 }));

    // Cleared, the table shows the folder again.
    find->edit()->clear();
    EXPECT_EQ(tableNames(), (QStringList { s(u"张三"), s(u"李四") }));
}
