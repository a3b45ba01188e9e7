/*
 * Drives a shown CardEditor with key, mouse, input method and drop events as well as direct calls,
 * and compares what the boxes show with the records read back from the folder and the entries of
 * the host's card list. Message boxes and file dialogs get their answers from shared state that a
 * test sets before the action and reads from a history afterwards; the fixture clears those
 * histories first. Checks inside a modal dialog run in a callback that has to be registered before
 * the click that opens it. Records and selectTab count from 1, while page() and isPageBuilt()
 * count from 0. Several tests change the card folder behind the editor to see how it treats a card
 * that is no longer what it loaded.
 */
#include "editor/ui/cardeditor.h"

#include "contact/desktopopen.h"
#include "controls/ui/button.h"
#include "editor/ui/filedialogs.h"
#include "editor/ui/photobox.h"
#include "fakehost.h"
#include "modal.h"
#include "platform/ui/messages.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <cerrno>

#include <gtest/gtest.h>

using namespace velmora;
using velmora::test::FakeHost;

namespace {

// Gives a test one empty card folder, 朋友, as the selected one, two default photos and an editor
// that is on screen, cleared and in viewing mode. A test that needs cards adds them with
// host.addCard and calls host.listFolder when the card list matters too.
class CardEditorTest : public ::testing::Test
{
protected:
    CardEditorTest()
    {
        // The message history, the file dialog history and the remembered dialog folder are shared
        // by the whole process, so whatever one test left there would show up in the expectations
        // of the next.
        messages::clearHistory();
        // A box nobody answered must not wait for a user.
        messages::setAutoAnswer(true);
        FileDialogs::clearHistory();
        resetLastDialogFolder();
        folder = host.selectFolder(QStringLiteral("朋友"));
        photos = host.store().photosPath();
        // Two plain colours let one pixel tell which default photo is on screen: red for a man,
        // blue for a woman.
        test::writePicture(photos + QStringLiteral("DefPhoto.gif"), Qt::red);
        test::writePicture(photos + QStringLiteral("defphotof.gif"), Qt::blue);
        editor.resize(900, 600);
        editor.show();
        editor.clearEditor();
    }
    // The clipboard belongs to the application and not to the editor, so copied text would outlive
    // the test without this.
    ~CardEditorTest() override { QGuiApplication::clipboard()->clear(); }

    // A widget of the editor by its name; every page is built first.
    template <typename W> W* widget(const char* name)
    {
        // A page that is not built has no children for findChild to find. Tests about late
        // building therefore use an editor of their own and search it directly, because this loop
        // would build the pages they want to see missing.
        for (int i = 0; i < 7; ++i)
            editor.page(i);
        return editor.findChild<W*>(QString::fromLatin1(name));
    }
    QLineEdit* box(const char* name) { return widget<QLineEdit>(name); }
    QPlainTextEdit* note() { return widget<QPlainTextEdit>("TxtNote"); }
    QString text(const char* name)
    {
        // The note is a plain text edit, so box() cannot find it. For other names that match no
        // line edit the result is an empty string, not a failure.
        if (QByteArrayView(name) == "TxtNote")
            return note()->toPlainText();
        QLineEdit* e = box(name);
        return e ? e->text() : QString();
    }
    Button* button(const char* name) { return widget<Button>(name); }
    void click(const char* name)
    {
        Button* b = button(name);
        // A failed ASSERT returns from this helper but not from the calling test, which goes on
        // with its next line.
        ASSERT_NE(b, nullptr) << name;
        // The page holding the button must be on screen for it to take the click.
        for (int i = 0; i < 7; ++i)
            if (editor.page(i)->isAncestorOf(b))
                editor.selectTab(i + 1);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Puts the text in at the cursor and removes nothing, so a caller that wants a replacement
    // clears the box first. An empty text still shows the page and moves the focus; the pinyin
    // test uses that to leave the name box.
    void type(const char* name, const QString& t)
    {
        QLineEdit* e = box(name);
        for (int i = 0; i < 7; ++i)
            if (editor.page(i)->isAncestorOf(e))
                editor.selectTab(i + 1);
        e->setFocus();
        typeInto(e, t);
    }
    // ASCII as key presses; Chinese as the input method delivers it, one
    // committed character at a time.
    static void typeInto(QWidget* w, const QString& t)
    {
        for (QChar ch : t) {
            // Codes below 128 fit into the char that keyClick takes. The loop goes by QChar, so a
            // character outside the basic plane would be committed as two halves.
            if (ch.unicode() < 128) {
                QTest::keyClick(w, char(ch.unicode()));
            } else {
                QInputMethodEvent ime;
                ime.setCommitString(QString(ch));
                QApplication::sendEvent(w, &ime);
            }
        }
    }
    // The texts of the boxes shown since the history was last cleared, in order. Comparing with a
    // list of one text therefore also proves that no second box came up.
    QStringList shownTexts()
    {
        QStringList out;
        for (const auto& s : messages::history())
            out << s.text;
        return out;
    }
    // A card in memory, by default a man without a birthday. It reaches the disk when a test
    // passes it to host.addCard.
    CardRecord card(const QString& name, const QString& birthday = {}, bool man = true)
    {
        CardRecord r;
        r.setText(Field::Name, name);
        r.setText(Field::Birthday, birthday);
        r.setSex(man);
        return r;
    }
    // Reads through a CardFolder of its own, so the answer does not depend on what the editor has
    // in its boxes.
    QString storedName(int record) { return CardFolder(folder).read(record).text(Field::Name); }
    QStringList listTexts()
    {
        QStringList out;
        for (const CardEntry& e : host.cardList().entries())
            out << e.text;
        return out;
    }
    // Makes the row both current and selected. Deleting goes by this selection and not by the card
    // loaded in the editor, so loadCard alone does not prepare a delete.
    void selectEntry(int row)
    {
        auto* sel = host.cardList().selection();
        sel->setCurrentIndex(host.cardList().index(row), QItemSelectionModel::ClearAndSelect);
    }

    // Has to stay above the editor, which is built with it: members are constructed in this order
    // and destroyed in reverse, so the host is there for the editor's whole life.
    FakeHost host;
    CardEditor editor { host };
    QString folder;
    QString photos;
};

// Samples a single pixel and masks off the alpha byte, which is enough because the test pictures
// have one colour throughout.
QRgb shownColour(PhotoBox* p)
{
    return p->shownImage().pixel(5, 5) & 0xFFFFFF;
}

} // namespace

// The limit counts bytes, two for a Chinese character and one for a Latin letter. Six Chinese
// characters are 12 bytes, so five stay. With the A in front, five would need 1 + 10 = 11 bytes,
// so four stay and the tenth byte is left unused rather than cutting a character in half.
TEST_F(CardEditorTest, NameBoxesKeepTenBytesAndAgree)
{
    const struct
    {
        QString typed, kept;
    } cases[] = {
        { QStringLiteral("欧阳春天明月"), QStringLiteral("欧阳春天明") },
        { QStringLiteral("ABCDEFGHIJK"), QStringLiteral("ABCDEFGHIJ") },
        { QStringLiteral("A欧阳春天明"), QStringLiteral("A欧阳春天") },
    };
    editor.newCard();
    for (const char* into : { "TxtName", "TxtName1" }) {
        for (const auto& c : cases) {
            box(into)->clear();
            type(into, c.typed);
            EXPECT_EQ(text("TxtName"), c.kept) << into << " " << c.typed.toStdString();
            EXPECT_EQ(text("TxtName1"), c.kept) << into << " " << c.typed.toStdString();
            // Copying the text into the twin box must not move the cursor of the box being typed
            // into, or the next character would land in the wrong place.
            EXPECT_EQ(box(into)->cursorPosition(), c.kept.size());
        }
    }
}

TEST_F(CardEditorTest, BothWayCopiesFollowEachOtherOneWayCopiesOnlyTheirPrimary)
{
    editor.newCard();
    type("TxtCom1", QStringLiteral("维墨拉公司"));
    EXPECT_EQ(text("TxtCom"), QStringLiteral("维墨拉公司"));
    type("TxtZIP", QStringLiteral("100080"));
    EXPECT_EQ(text("TxtZIP1"), QStringLiteral("100080"));
    // The telephone is changed through its list dialog, so both of its boxes refuse typing: the
    // keys sent to TxtTele1 below leave it empty.
    EXPECT_TRUE(box("TxtEMail1")->isReadOnly());
    EXPECT_TRUE(box("TxtTele")->isReadOnly());
    type("TxtTele1", QStringLiteral("123"));
    EXPECT_EQ(text("TxtTele1"), QString());
    // The copies are not read when storing: the primary decides.
    type("TxtPalm", QStringLiteral("139"));
    EXPECT_EQ(box("TxtPalm")->toolTip(), QStringLiteral("139"));
    // Neither a name nor a birthday has been entered, and the card is stored all the same.
    click("BtnOk");
    EXPECT_EQ(CardFolder(folder).read(1).text(Field::Company), QStringLiteral("维墨拉公司"));
    EXPECT_EQ(CardFolder(folder).read(1).text(Field::Mobile), QStringLiteral("139"));
}

TEST_F(CardEditorTest, OkStoresAnEmptyBirthdayApplyRefusesIt)
{
    editor.newCard();
    type("TxtName", QStringLiteral("张三"));
    // The refused Apply must leave the typed name in the box and the folder empty, because the OK
    // further down goes on with the same edit and stores it as record 1.
    click("BtnApply");
    EXPECT_EQ(shownTexts(), QStringList { QStringLiteral("生日日期格式错误,请重新输入...") });
    EXPECT_EQ(messages::history().first().icon, messages::Icon::Information);
    EXPECT_TRUE(CardFolder(folder).usedRecords().isEmpty());
    EXPECT_EQ(text("TxtName"), QStringLiteral("张三"));

    click("BtnOk");
    EXPECT_EQ(CardFolder(folder).usedRecords(), QList<int> { 1 });
    EXPECT_EQ(storedName(1), QStringLiteral("张三"));
    EXPECT_FALSE(editor.isEditable());
    EXPECT_FALSE(button("BtnOk")->isEnabled());
    EXPECT_TRUE(button("BtnGoBack")->isEnabled());
    // The stored card stays on screen, its entry at the end of the list.
    EXPECT_EQ(text("TxtName"), QStringLiteral("张三"));
    EXPECT_EQ(listTexts(), QStringList { QStringLiteral("张三") });
    // The editor now refers to the stored record, which is what lets a later edit replace it
    // instead of adding another card.
    EXPECT_EQ(editor.editorCardRef(), (CardRef { folder, 1 }));
}

TEST_F(CardEditorTest, NoDateIsRefusedByBoth)
{
    for (const char* press : { "BtnOk", "BtnApply" }) {
        messages::clearHistory();
        // After the first round the refused card is still being edited, so the second round also
        // shows that a new card can be started from that state.
        editor.newCard();
        type("TxtName", QStringLiteral("李四"));
        // 2001 is no leap year, so the text has the right form but names no day. OK lets an empty
        // birthday pass, but not this one.
        box("TxtBirthday")->setText(QStringLiteral("2001-02-29"));
        click(press);
        EXPECT_EQ(shownTexts(), QStringList { QStringLiteral("生日日期格式错误,请重新输入...") }) << press;
        EXPECT_TRUE(CardFolder(folder).usedRecords().isEmpty());
        EXPECT_TRUE(editor.isEditable());
    }
}

TEST_F(CardEditorTest, ApplyStoresAndStartsTheNextCard)
{
    editor.newCard();
    type("TxtName", QStringLiteral("王五"));
    box("TxtBirthday")->setText(QStringLiteral("1970-12-31"));
    click("BtnApply");
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(CardFolder(folder).usedRecords(), QList<int> { 1 });
    EXPECT_TRUE(editor.isEditable());
    EXPECT_TRUE(button("BtnOk")->isEnabled());
    // Once stored, the card makes room for a fresh one with the defaults: 男, 汉 and the selected
    // folder as the group.
    EXPECT_EQ(text("TxtName"), QString());
    EXPECT_EQ(text("TxtSex"), QStringLiteral("男"));
    EXPECT_EQ(text("CobNation"), QStringLiteral("汉"));
    EXPECT_EQ(text("TxtGroup"), QStringLiteral("朋友"));
    // With no card reference left, the next store adds a card instead of writing over the one just
    // applied.
    EXPECT_FALSE(editor.editorCardRef().has_value());
}

TEST_F(CardEditorTest, AFolderIsNeeded)
{
    // Without any folder the new card is refused at once, and the editor stays in viewing mode.
    host.setHasFolders(false);
    editor.newCard();
    EXPECT_EQ(shownTexts(), QStringList { QStringLiteral("   你必须先建立一些分组来分类存放名片.........") });
    EXPECT_FALSE(editor.isEditable());

    host.setHasFolders(true);
    messages::clearHistory();
    editor.newCard();
    // An empty group box means that no folder is chosen. That is checked when storing, so the card
    // can be started and typed before the message comes.
    box("TxtGroup")->clear();
    type("TxtName", QStringLiteral("赵六"));
    click("BtnOk");
    EXPECT_EQ(shownTexts(), QStringList { QStringLiteral("请在左边列表选择名片所在存放的组") });
    EXPECT_TRUE(CardFolder(folder).usedRecords().isEmpty());
}

TEST_F(CardEditorTest, NewAndEditOpenTheAddTabPage)
{
    host.settings().setValue(QStringLiteral("Setting"), QStringLiteral("AddTab"), QStringLiteral("2"));
    editor.selectTab(5);
    editor.newCard();
    EXPECT_EQ(editor.selectedTab(), 2);
    EXPECT_EQ(host.pagesShown, 1);
    // There are seven pages, so 9 names none of them and the editor stays on the page selected
    // before, which is 4.
    host.settings().setValue(QStringLiteral("Setting"), QStringLiteral("AddTab"), QStringLiteral("9"));
    editor.selectTab(4);
    host.addCard(folder, card(QStringLiteral("甲")));
    host.listFolder(folder);
    editor.editCard();
    EXPECT_EQ(editor.selectedTab(), 4);
    EXPECT_TRUE(editor.isEditingExisting());
}

TEST_F(CardEditorTest, NewAndEditPutTheFocusIntoTheFirstBoxOfThePage)
{
    // The AddTab page, its first box that takes typing.
    const struct
    {
        const char* tab;
        const char* box;
    } cases[] = { { "7", "TxtName1" }, { "1", "TxtName" }, { "2", "TxtPalm" }, { "4", "TxtComZip" },
        { "5", "TxtNote" } };
    host.addCard(folder, card(QStringLiteral("甲")));
    host.listFolder(folder);
    for (const auto& c : cases) {
        host.settings().setValue(
            QStringLiteral("Setting"), QStringLiteral("AddTab"), QString::fromLatin1(c.tab));
        editor.newCard();
        // focusWidget() reports the child of the editor that was last given the focus, so the
        // check does not need the window to be active. The ASSERT protects the calls on the
        // pointer below.
        ASSERT_NE(editor.focusWidget(), nullptr) << c.tab;
        EXPECT_EQ(editor.focusWidget()->objectName(), QString::fromLatin1(c.box)) << c.tab;
        // Returns to viewing, so the focus found after editCard is the work of editCard and not a
        // leftover of newCard.
        editor.pressCancel();
        editor.editCard();
        EXPECT_EQ(editor.focusWidget()->objectName(), QString::fromLatin1(c.box)) << c.tab;
        editor.pressCancel();
    }
}

// Setting the text of a line edit leaves the cursor at its end, and a text wider than the box
// would then be scrolled to its last part. Loading has to move the cursor to 0 for such texts.
TEST_F(CardEditorTest, LongLoadedTextsShowTheirBeginning)
{
    CardRecord c = card(QStringLiteral("甲"));
    c.setText(Field::BusRoute,
        QStringLiteral("乘地铁四号线到中关村站A口出，向南步行约五百米，过马路后右转进入小区北门即到"));
    c.setText(Field::HomePage, QStringLiteral("http://www.example.com.cn/personal/homepage/index.html"), 0);
    host.addCard(folder, c);
    editor.loadCard(1, folder);
    for (const char* name : { "TxtPath", "TxtWWW" })
        EXPECT_EQ(box(name)->cursorPosition(), 0) << name;
    // A name that fits needs no such move: the cursor stands after its single character.
    EXPECT_EQ(box("TxtName")->cursorPosition(), 1);
}

TEST_F(CardEditorTest, TabFollowsTheRowsOfAPageButtonsAfterTheirBox)
{
    const struct
    {
        int tab;
        QStringList order;
    } cases[] = {
        { 2,
            { QStringLiteral("TxtPalm"), QStringLiteral("TxtFax"), QStringLiteral("TxtTele"),
                QStringLiteral("BtnPTele"), QStringLiteral("Txtbp"), QStringLiteral("BtnBp"),
                QStringLiteral("TxtZIP") } },
        // Down the person's column, then down the contact column.
        { 7,
            { QStringLiteral("TxtPosition1"), QStringLiteral("TxtPalm1"), QStringLiteral("TxtOICQ1"),
                QStringLiteral("TxtBP1"), QStringLiteral("BtnOtherBp"), QStringLiteral("BtnCallBp"),
                QStringLiteral("TxtTele1"), QStringLiteral("BtnOtherTele"), QStringLiteral("BtnCallPhoto"),
                QStringLiteral("TxtZIP1") } },
    };
    // Walks the focus chain from the first expected box and notes the names it meets. The chain
    // runs through the whole editor, so widgets of other pages, those that Tab passes by and the
    // unnamed inner ones are left out.
    for (const auto& c : cases) {
        QWidget* page = editor.page(c.tab - 1);
        QStringList seen;
        QWidget* w = editor.findChild<QWidget*>(c.order.first());
        ASSERT_NE(w, nullptr);
        // The chain is a ring. If fewer widgets qualify than expected, the names come round again
        // and the comparison fails.
        while (seen.size() < c.order.size()) {
            if (page->isAncestorOf(w) && w->focusPolicy() & Qt::TabFocus && !w->objectName().isEmpty())
                seen << w->objectName();
            w = w->nextInFocusChain();
        }
        EXPECT_EQ(seen, c.order) << c.tab;
    }
}

TEST_F(CardEditorTest, AgeFollowsTheLoadedCard)
{
    const int withBirthday = host.addCard(folder, card(QStringLiteral("甲"), QStringLiteral("1970-12-31")));
    const int without = host.addCard(folder, card(QStringLiteral("乙")));
    editor.loadCard(withBirthday, folder);
    EXPECT_EQ(text("TxtAge"), QStringLiteral("31"));
    // The second card has no birthday, so the age of the first one must be wiped and not stay
    // beside the wrong name.
    editor.loadCard(without, folder);
    EXPECT_EQ(text("TxtAge"), QString());
    EXPECT_EQ(text("TxtGroup"), QStringLiteral("朋友"));
}

// An edited card goes to the lowest free number and gives up its old one. Here 1 is free and 3 is
// edited, so 丙 ends up in 1, 3 is freed, and the used numbers are 1 and 2.
TEST_F(CardEditorTest, EditingMovesACardToALowerFreeNumber)
{
    for (const char* n : { "甲", "乙", "丙" })
        host.addCard(folder, card(QString::fromUtf8(n)));
    CardFolder(folder).free(1);
    host.listFolder(folder);
    ASSERT_EQ(listTexts(), (QStringList { QStringLiteral("乙"), QStringLiteral("丙") }));

    editor.loadCard(3, folder);
    editor.editCard();
    type("TxtPinYin", QStringLiteral("bing"));
    click("BtnOk");
    EXPECT_EQ(CardFolder(folder).usedRecords(), (QList<int> { 1, 2 }));
    EXPECT_EQ(storedName(1), QStringLiteral("丙"));
    EXPECT_EQ(CardFolder(folder).read(1).text(Field::NamePinyin), QStringLiteral("bing"));
    EXPECT_EQ(listTexts(), (QStringList { QStringLiteral("乙"), QStringLiteral("丙") }));
    // The entry keeps its row and its text but must now point at record 1. With the old reference,
    // a later click on it would ask for the freed record 3.
    EXPECT_EQ(host.cardList().entries().last().ref, (CardRef { folder, 1 }));
    EXPECT_FALSE(editor.isEditingExisting());
}

// No lower number is free here, so the edit of 乙 stays in record 2. Apply must then let go of that
// record: the 丙 typed next belongs in record 3 and must not replace 乙.
TEST_F(CardEditorTest, ApplyAfterEditStoresOnceThenAddsNew)
{
    host.addCard(folder, card(QStringLiteral("甲"), QStringLiteral("1980-01-01")));
    host.addCard(folder, card(QStringLiteral("乙"), QStringLiteral("1981-01-01")));
    host.listFolder(folder);
    editor.loadCard(2, folder);
    editor.editCard();
    type("TxtEName", QStringLiteral("Yi"));
    click("BtnApply");
    EXPECT_EQ(CardFolder(folder).usedRecords(), (QList<int> { 1, 2 }));
    EXPECT_EQ(storedName(2), QStringLiteral("乙"));
    EXPECT_EQ(text("TxtName"), QString());
    EXPECT_TRUE(editor.isEditable());

    type("TxtName", QStringLiteral("丙"));
    click("BtnOk");
    EXPECT_EQ(CardFolder(folder).usedRecords(), (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(storedName(1), QStringLiteral("甲"));
    EXPECT_EQ(storedName(3), QStringLiteral("丙"));
}

TEST_F(CardEditorTest, EditAfterAFolderClickAddsANewCard)
{
    host.addCard(folder, card(QStringLiteral("甲")));
    host.listFolder(folder);
    editor.loadCard(1, folder);
    editor.clearEditor(); // the folder click
    // The clear has dropped the loaded card, so this edit begins with empty boxes and its store
    // adds record 2, leaving 甲 in record 1 alone.
    editor.editCard();
    EXPECT_EQ(text("TxtName"), QString());
    type("TxtName", QStringLiteral("丁"));
    click("BtnOk");
    EXPECT_EQ(CardFolder(folder).usedRecords(), (QList<int> { 1, 2 }));
    EXPECT_EQ(storedName(1), QStringLiteral("甲"));
    EXPECT_EQ(listTexts(), (QStringList { QStringLiteral("甲"), QStringLiteral("丁") }));
}

TEST_F(CardEditorTest, CancelDiscardsAndReturnsToViewing)
{
    editor.newCard();
    type("TxtName", QStringLiteral("甲"));
    click("BtnCancel");
    EXPECT_EQ(text("TxtName"), QString());
    EXPECT_FALSE(editor.isEditable());
    // One line edit and the note stand for the two kinds of text widget, which both have to be
    // locked again.
    EXPECT_TRUE(box("TxtName")->isReadOnly());
    EXPECT_TRUE(note()->isReadOnly());
    EXPECT_FALSE(button("BtnApply")->isEnabled());
    EXPECT_TRUE(CardFolder(folder).usedRecords().isEmpty());
}

TEST_F(CardEditorTest, DeleteAsksWithTheNameAndFreesTheSelectedCard)
{
    host.addCard(folder, card(QStringLiteral("甲")));
    host.addCard(folder, card(QStringLiteral("乙")));
    host.listFolder(folder);
    editor.loadCard(2, folder);

    editor.deleteSelectedCard(); // nothing selected
    EXPECT_TRUE(messages::history().isEmpty());

    // Row 1 is the second entry, 乙 in record 2. The answer is set before the call because the
    // question is asked and answered while deleteSelectedCard runs.
    selectEntry(1);
    messages::setNextAnswer(QMessageBox::Cancel);
    editor.deleteSelectedCard();
    ASSERT_EQ(messages::history().size(), 1);
    const messages::Shown asked = messages::history().first();
    EXPECT_EQ(asked.text, QStringLiteral("\n     确实要删除乙这个人的资料吗?\n"));
    EXPECT_EQ(asked.icon, messages::Icon::None);
    EXPECT_EQ(asked.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(CardFolder(folder).usedRecords(), (QList<int> { 1, 2 }));

    messages::setNextAnswer(QMessageBox::Ok);
    editor.deleteSelectedCard();
    EXPECT_EQ(CardFolder(folder).usedRecords(), QList<int> { 1 });
    EXPECT_EQ(listTexts(), QStringList { QStringLiteral("甲") });
    // The deleted card was also the loaded one, so its reference must go; otherwise a later store
    // could aim at a number that is free or belongs to another card.
    EXPECT_FALSE(editor.editorCardRef().has_value());
    // The boxes stay as they were.
    EXPECT_EQ(text("TxtName"), QStringLiteral("乙"));
}

// Folder and number decide whether the card on screen is the freed one. Record 2 does not match
// and changes nothing, record 1 matches. The record itself is still on disk here, so the reference
// passed in is what counts.
TEST_F(CardEditorTest, AMovedCardIsForgotten)
{
    host.addCard(folder, card(QStringLiteral("甲")));
    editor.loadCard(1, folder);
    editor.forgetCardIfFreed(CardRef { folder, 2 });
    EXPECT_TRUE(editor.editorCardRef().has_value());
    editor.forgetCardIfFreed(CardRef { folder, 1 });
    EXPECT_FALSE(editor.editorCardRef().has_value());
}

TEST_F(CardEditorTest, SexToggleWorksWhileViewingAndStoresNothing)
{
    host.addCard(folder, card(QStringLiteral("甲")));
    editor.loadCard(1, folder);
    ASSERT_FALSE(editor.isEditable());
    editor.selectTab(1);
    QTest::mouseClick(box("TxtSex"), Qt::LeftButton);
    EXPECT_EQ(text("TxtSex"), QStringLiteral("女"));
    EXPECT_EQ(text("TxtSex1"), QStringLiteral("女"));
    editor.selectTab(7);
    QTest::mouseClick(box("TxtSex1"), Qt::LeftButton);
    EXPECT_EQ(text("TxtSex"), QStringLiteral("男"));
    QTest::mouseClick(box("TxtSex1"), Qt::LeftButton);
    EXPECT_EQ(text("TxtSex1"), QStringLiteral("女"));
    // Three clicks took the boxes from 男 to 女, back to 男 and to 女 again, while the stored record
    // and the editor's own both still say man. In viewing mode the flip changes just the display.
    EXPECT_TRUE(CardFolder(folder).read(1).sex());
    EXPECT_TRUE(editor.editorRecord().sex());
}

TEST_F(CardEditorTest, BirthdayBoxTakesCharactersButNotCursorKeys)
{
    editor.newCard();
    editor.selectTab(1);
    QLineEdit* b = box("TxtBirthday");
    b->setFocus();
    QTest::keyClicks(b, QStringLiteral("1970-12-3"));
    QTest::keyClick(b, Qt::Key_Left);
    QTest::keyClick(b, Qt::Key_Home);
    // Left and Home were ignored, so the 1 goes to the end and completes 1970-12-31. Had Home
    // worked, the text would start with 11970.
    QTest::keyClicks(b, QStringLiteral("1"));
    EXPECT_EQ(b->text(), QStringLiteral("1970-12-31"));
    QTest::keyClick(b, Qt::Key_Backspace);
    EXPECT_EQ(b->text(), QStringLiteral("1970-12-3"));
    QTest::keyClick(b, Qt::Key_Left);
    // Delete at the end of the text has nothing to remove. If the Left before it had moved the
    // cursor, the final 3 would be gone.
    QTest::keyClick(b, Qt::Key_Delete);
    EXPECT_EQ(b->text(), QStringLiteral("1970-12-3"));
}

TEST_F(CardEditorTest, ATelephoneAddedInTheListReachesBothBoxes)
{
    editor.newCard();
    // The list dialog is modal and runs inside the click on BtnPTele below, so the callback that
    // works in it must be registered first. It also has to close the dialog, or the click would
    // not return.
    test::whenModal([](QWidget* dlg) {
        EXPECT_EQ(dlg->objectName(), QStringLiteral("FrmOtherInfo"));
        // The spaces around the number are there on purpose: the boxes and the record must receive
        // it trimmed.
        messages::setNextInput(QStringLiteral(" 010-12345678 "));
        QTest::mouseClick(dlg->findChild<Button*>(QStringLiteral("BtnAdd")), Qt::LeftButton);
        // This button closes the dialog without taking back the number that was added.
        QTest::mouseClick(dlg->findChild<Button*>(QStringLiteral("BtnCancel")), Qt::LeftButton);
    });
    click("BtnPTele");
    EXPECT_EQ(text("TxtTele"), QStringLiteral("010-12345678"));
    EXPECT_EQ(text("TxtTele1"), QStringLiteral("010-12345678"));
    EXPECT_EQ(editor.editorRecord().text(Field::Phone, 0), QStringLiteral("010-12345678"));

    // "▲" opens the same list; while viewing it cannot change it.
    click("BtnOk");
    test::whenModal([](QWidget* dlg) {
        auto* list = dlg->findChild<QListWidget*>(QStringLiteral("LVOtherInfo"));
        EXPECT_EQ(list->count(), 1);
        EXPECT_FALSE(dlg->findChild<Button*>(QStringLiteral("BtnAdd"))->isEnabled());
        EXPECT_FALSE(dlg->findChild<Button*>(QStringLiteral("BtnDel"))->isEnabled());
        QTest::mouseClick(dlg->findChild<Button*>(QStringLiteral("BtnCancel")), Qt::LeftButton);
    });
    click("BtnOtherTele");
    EXPECT_EQ(CardFolder(folder).read(1).text(Field::Phone, 0), QStringLiteral("010-12345678"));
}

TEST_F(CardEditorTest, DetailsOfANameOnlyCardInANestedFolder)
{
    const QString nested = host.install().makeFolder(QStringLiteral("朋友/同学"));
    host.addCard(nested, card(QStringLiteral("王五"), {}, false));
    editor.loadCard(1, nested);
    // The folder passed here supplies the 关系 row. The nested folder is made with a slash but shown
    // as 朋友\同学, with a backslash between the levels.
    editor.showCardDetails(nested);
    QTreeWidget* list = editor.detailsList();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    const QStringList labels { QStringLiteral("姓名:"), QStringLiteral("姓别:"), QStringLiteral("关系:"),
        QStringLiteral("生日:") };
    const QStringList values { QStringLiteral("王五"), QStringLiteral("女"), QStringLiteral("朋友\\同学"),
        QString() };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list->topLevelItem(i)->text(0), labels[i]);
        EXPECT_EQ(list->topLevelItem(i)->text(1), values[i]);
    }
    // Clearing empties the same list widget, so the pointer taken earlier can still be used.
    editor.clearEditor();
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

TEST_F(CardEditorTest, CopyCommandsUseTheClipboard)
{
    QClipboard* clip = QGuiApplication::clipboard();
    host.addCard(folder, card(QStringLiteral("甲"), QStringLiteral("1970-05-01")));

    // Nothing to copy: the clipboard ends empty.
    clip->setText(QStringLiteral("old"));
    editor.copyDetailTitle();
    EXPECT_EQ(clip->text(), QString());

    host.listFolder(folder);
    editor.loadCard(1, folder);
    editor.showCardDetails(folder);
    QTreeWidget* list = editor.detailsList();
    // Row 3 is the birthday, the last of the four fixed rows. The title command copies its label
    // and the content command its value.
    list->setCurrentItem(list->topLevelItem(3));
    editor.copyDetailTitle();
    EXPECT_EQ(clip->text(), QStringLiteral("生日:"));
    editor.copyDetailContent();
    EXPECT_EQ(clip->text(), QStringLiteral("1970-05-01"));
}

TEST_F(CardEditorTest, DefaultPhotosBySex)
{
    PhotoBox* photo = editor.photoBox();
    editor.newCard();
    // A new card starts as a man, so the red picture is expected before anything is loaded.
    EXPECT_EQ(shownColour(photo), 0xFF0000u);
    EXPECT_EQ(photo->shownPath(), host.store().defaultPhoto(true));
    click("BtnCancel");

    host.addCard(folder, card(QStringLiteral("甲"), {}, false));
    editor.loadCard(1, folder);
    EXPECT_EQ(shownColour(photo), 0x0000FFu);

    // A photo file that is gone leaves the picture on screen.
    CardRecord withPhoto = card(QStringLiteral("乙"));
    // 乙 is a man, so falling back to the default photo would show red. The blue checked below is
    // left from the woman loaded before and proves that the picture was not touched.
    withPhoto.setText(Field::Photo, QStringLiteral("gone.jpg"));
    host.addCard(folder, withPhoto);
    editor.loadCard(2, folder);
    EXPECT_EQ(shownColour(photo), 0x0000FFu);
}

TEST_F(CardEditorTest, ChoosingAPhotoCopiesItIntoThePhotoFolder)
{
    // The source picture lies outside the photo folder, so choosing it really has to copy a file.
    // The temporary folder is removed when the test ends.
    QTemporaryDir pics;
    const QString wang = pics.path() + QStringLiteral("/wang.jpg");
    test::writePicture(wang, Qt::green);

    // Viewing: the click does nothing.
    QTest::mouseClick(editor.photoBox(), Qt::LeftButton);
    EXPECT_TRUE(FileDialogs::history().isEmpty());

    editor.newCard();
    editor.selectTab(1);
    // The answer must be waiting before the click, because the file dialog is opened and answered
    // while the click is handled.
    FileDialogs::setNextFileName(wang);
    QTest::mouseClick(editor.photoBox(), Qt::LeftButton);
    ASSERT_EQ(FileDialogs::history().size(), 1);
    EXPECT_EQ(FileDialogs::history().first().title, QStringLiteral("查找照片..."));
    EXPECT_EQ(FileDialogs::history().first().startFolder, QString());
    EXPECT_TRUE(QFile::exists(photos + QStringLiteral("wang.jpg")));
    EXPECT_EQ(text("TxtPhoto"), QStringLiteral("wang.jpg"));
    EXPECT_EQ(shownColour(editor.photoBox()), 0x00FF00u);
    EXPECT_EQ(lastDialogFolder(), pics.path() + QStringLiteral("/"));

    type("TxtName", QStringLiteral("王"));
    click("BtnOk");
    EXPECT_EQ(CardFolder(folder).read(1).text(Field::Photo), QStringLiteral("wang.jpg"));

    // The photo folder's own file is taken as it is; a cancel changes nothing.
    editor.editCard();
    editor.selectTab(1);
    // The time of the last change is kept to show that choosing a file already in the photo folder
    // does not write it again.
    const QDateTime before = QFileInfo(photos + QStringLiteral("wang.jpg")).lastModified();
    FileDialogs::setNextFileName(photos + QStringLiteral("wang.jpg"));
    QTest::mouseClick(editor.photoBox(), Qt::LeftButton);
    EXPECT_EQ(text("TxtPhoto"), QStringLiteral("wang.jpg"));
    EXPECT_EQ(QFileInfo(photos + QStringLiteral("wang.jpg")).lastModified(), before);
    // An empty file name stands for a cancelled dialog.
    FileDialogs::setNextFileName(QString());
    QTest::mouseClick(editor.photoBox(), Qt::LeftButton);
    EXPECT_EQ(text("TxtPhoto"), QStringLiteral("wang.jpg"));
    // The cancel leaves the card's photo alone but empties the remembered folder.
    EXPECT_EQ(lastDialogFolder(), QString());
    EXPECT_TRUE(messages::history().isEmpty());
}

TEST_F(CardEditorTest, KeyboardReachesThePhotoTheSexAndThePages)
{
    QTemporaryDir pics;
    const QString li = pics.path() + QStringLiteral("/li.jpg");
    test::writePicture(li, Qt::green);

    // Viewing: Tab passes the photo by, Space on the sex still flips it.
    editor.selectTab(1);
    // The photo takes the focus while a card is being edited and not while viewing, so the focus
    // policy has to change with the mode. After newCard below it must accept the focus again.
    EXPECT_EQ(editor.photoBox()->focusPolicy(), Qt::NoFocus);
    box("TxtSex")->setFocus();
    QTest::keyClick(box("TxtSex"), Qt::Key_Space);
    EXPECT_EQ(text("TxtSex"), QStringLiteral("女"));
    EXPECT_EQ(text("TxtSex1"), QStringLiteral("女"));

    editor.newCard();
    editor.selectTab(1);
    ASSERT_NE(editor.photoBox()->focusPolicy(), Qt::NoFocus);
    editor.photoBox()->setFocus();
    FileDialogs::setNextFileName(li);
    QTest::keyClick(editor.photoBox(), Qt::Key_Space);
    EXPECT_EQ(text("TxtPhoto"), QStringLiteral("li.jpg"));
    box("TxtSex")->setFocus();
    QTest::keyClick(box("TxtSex"), Qt::Key_Space);
    // The new card began as 男 again, so one press of Space gives 女 whatever was flipped while
    // viewing.
    EXPECT_EQ(text("TxtSex"), QStringLiteral("女"));

    // Ctrl+PgDown and Ctrl+PgUp step through the pages, round at the ends.
    // Shortcuts reach the active window only.
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    box("TxtName")->setFocus();
    // Starts on page 1, so going back wraps round to 7. The next three steps forward lead to 1, 2
    // and 3.
    QTest::keyClick(box("TxtName"), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(editor.selectedTab(), 7);
    // The keys go to whichever widget has the focus now, because the page change has hidden the
    // box that received the key before.
    QTest::keyClick(editor.focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(editor.selectedTab(), 1);
    QTest::keyClick(editor.focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(editor.selectedTab(), 2);
    // The focus goes along into the page now shown.
    EXPECT_EQ(editor.focusWidget(), box("TxtPalm"));
    QTest::keyClick(editor.focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(editor.focusWidget(), box("TxtCom"));
}

TEST_F(CardEditorTest, APhotoThatCannotBeCopiedIsReportedAndTheOldOneStays)
{
    host.addCard(folder, card(QStringLiteral("甲")));
    host.listFolder(folder);
    editor.loadCard(1, folder);
    editor.editCard();
    editor.selectTab(1);
    // The folder nowhere does not exist, so reading the chosen picture fails before anything can
    // be copied. The message must name this path.
    const QString chosen = host.install().appPath() + QStringLiteral("nowhere/li.jpg");
    FileDialogs::setNextFileName(chosen);
    QTest::mouseClick(editor.photoBox(), Qt::LeftButton);
    // Which file, and what is wrong with it.
    EXPECT_EQ(
        shownTexts(), QStringList { QStringLiteral("无法读取照片“%1”：系统找不到指定的路径。").arg(chosen) });
    EXPECT_EQ(text("TxtPhoto"), QString());
    // Red is the default photo of a man, shown since the card was loaded.
    EXPECT_EQ(shownColour(editor.photoBox()), 0xFF0000u);
    EXPECT_TRUE(editor.isEditable());
}

TEST_F(CardEditorTest, AFailingWriteKeepsTheEditAndFreesTheSlot)
{
    // One way to make the store fail, with the message the user should then see.
    struct Fault
    {
        const char* what;
        std::function<void()> cause;
        QString message;
    };
    // The order matters: the second fault removes the card folder, and nothing puts it back for a
    // case that came later.
    const Fault faults[] = {
        { "disk full", [&] { failWriteStep(WriteStep::Record, ENOSPC); }, QStringLiteral("磁盘空间不足。") },
        { "folder gone", [&] { QDir(folder).removeRecursively(); },
            QStringLiteral("系统找不到指定的路径。") },
    };
    for (const Fault& f : faults) {
        messages::clearHistory();
        editor.newCard();
        type("TxtName", QStringLiteral("张三"));
        type("TxtPalm", QStringLiteral("13900000000"));
        box("TxtBirthday")->setText(QStringLiteral("1970-12-31"));
        // The fault is set after the typing and just before OK, so the store alone runs into it.
        f.cause();
        click("BtnOk");
        // Zero switches the forced error off again. The setting is shared state, and left on it
        // would make later writes fail too.
        failWriteStep(WriteStep::Record, 0);
        EXPECT_EQ(shownTexts(), QStringList { f.message }) << f.what;
        EXPECT_EQ(messages::history().first().icon, messages::Icon::Warning);
        EXPECT_TRUE(editor.isEditable()) << f.what;
        EXPECT_TRUE(button("BtnOk")->isEnabled());
        EXPECT_EQ(text("TxtName"), QStringLiteral("张三"));
        EXPECT_EQ(text("TxtPalm1"), QStringLiteral("13900000000"));
        EXPECT_EQ(text("TxtBirthday"), QStringLiteral("1970-12-31"));
        // A card that was not written must not appear in the list, and the number it was to take
        // must be free again. The second can be checked just as long as the folder is there.
        EXPECT_TRUE(host.cardList().entries().isEmpty()) << f.what;
        EXPECT_FALSE(editor.editorCardRef().has_value());
        if (QDir(folder).exists()) {
            EXPECT_TRUE(CardFolder(folder).usedRecords().isEmpty()) << f.what;
        }
    }
}

// The text widget separates lines with LF alone while the card stores CR LF, so the breaks are
// converted on loading and again on storing. Both the loaded break and the one added in the box
// must come out as CR LF, without a doubled CR.
TEST_F(CardEditorTest, NoteKeepsItsLineBreaksAsCrLf)
{
    CardRecord c = card(QStringLiteral("甲"));
    c.setText(Field::Note, QStringLiteral("第一行\r\n第二行"));
    host.addCard(folder, c);
    host.listFolder(folder);
    editor.loadCard(1, folder);
    QPlainTextEdit* noteBox = note();
    EXPECT_EQ(noteBox->toPlainText(), QStringLiteral("第一行\n第二行"));
    editor.editCard();
    noteBox->appendPlainText(QStringLiteral("第三行"));
    click("BtnOk");
    EXPECT_EQ(CardFolder(folder).read(1).text(Field::Note), QStringLiteral("第一行\r\n第二行\r\n第三行"));
}

TEST_F(CardEditorTest, RightReleaseOverTheDetailsOpensItsMenu)
{
    host.addCard(folder, card(QStringLiteral("甲"), QStringLiteral("1970-05-01")));
    editor.loadCard(1, folder);
    editor.showCardDetails(folder);
    editor.selectTab(6);
    QTreeWidget* list = editor.detailsList();
    // visualItemRect gives viewport coordinates, which is why the mouse events below go to the
    // viewport and not to the tree itself.
    const QRect r = list->visualItemRect(list->topLevelItem(3));
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, r.center());
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, r.center());
    QMenu* menu = editor.detailsMenu();
    // The menu opens without waiting for a choice, so the test runs on while it is visible.
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(list->currentItem(), list->topLevelItem(3));
    QAction* title = menu->findChild<QAction*>(QStringLiteral("MnuCopyTitle"));
    ASSERT_NE(title, nullptr);
    // Hidden first, so that no popup stays open; the action can be triggered without its menu.
    menu->hide();
    title->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("生日:"));
}

TEST_F(CardEditorTest, TheMenuKeyOpensTheDetailsMenuAtTheCurrentRow)
{
    host.addCard(folder, card(QStringLiteral("甲"), QStringLiteral("1970-05-01")));
    editor.loadCard(1, folder);
    editor.showCardDetails(folder);
    editor.selectTab(6);
    QTreeWidget* list = editor.detailsList();
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    // The event comes from the keyboard and carries the position 0, 0, so the row cannot be taken
    // from the mouse. The copied text below is 甲, the value of the current row 0.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), QCursor::pos());
    QApplication::sendEvent(list, &menuKey);
    QMenu* menu = editor.detailsMenu();
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    menu->findChild<QAction*>(QStringLiteral("MnuCopyContent"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("甲"));
}

TEST_F(CardEditorTest, QuickButtonsHandTheFirstEntriesOn)
{
    QList<QUrl> opened;
    // The opener is shared by the process and holds a reference to the local list, so it has to be
    // removed before this test returns. Returning true reports the request as handled.
    setDesktopOpener([&](const DesktopRequest& r) {
        opened << r.url;
        return true;
    });
    CardRecord c = card(QStringLiteral("甲"));
    c.setText(Field::Email, QStringLiteral("jia@example.com"), 0);
    host.addCard(folder, c);
    editor.loadCard(1, folder);
    click("BtnGoMail");
    // An empty pager box: nothing happens.
    click("BtnCallBp");
    EXPECT_TRUE(messages::history().isEmpty());
    setDesktopOpener({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toString(), QStringLiteral("mailto:jia@example.com"));
}

// Texts written by another program, an import or the command line may be
// longer than a box lets a user type; they are shown and stored whole.
TEST_F(CardEditorTest, StoredTextsLongerThanTheTypingLimitStayWhole)
{
    const struct
    {
        Field field;
        const char* box;
        const char* copy; // on the page of most used items, or nullptr
        QString stored;
    } cases[] = {
        { Field::Nickname, "TxtWebName", nullptr, QStringLiteral("abcdefgh") },
        { Field::MailingAddress, "TxtLetter", "TxtLetter1",
            QStringLiteral("No. 18 Zhongguancun Street, Haidian") },
        { Field::Company, "TxtCom", "TxtCom1", QStringLiteral("Beijing Example Technology Co") },
        { Field::Position, "TxtPosition", "TxtPosition1", QStringLiteral("General Manager") },
        { Field::CompanyHead, "TxtComBoss", nullptr, QStringLiteral("Li Dawei") },
    };
    CardRecord c = card(QStringLiteral("甲"));
    for (const auto& k : cases)
        c.setText(k.field, k.stored);
    // Makes sure that the record itself keeps the long text, so a shorter one found later was cut
    // by the editor.
    ASSERT_EQ(c.text(Field::Nickname), QStringLiteral("abcdefgh"));
    host.addCard(folder, c);
    host.listFolder(folder);
    editor.loadCard(1, folder);
    for (const auto& k : cases) {
        EXPECT_EQ(text(k.box), k.stored) << k.box;
        if (k.copy) {
            EXPECT_EQ(text(k.copy), k.stored) << k.copy;
        }
    }
    // The box may be too narrow for the whole text, so its tooltip carries it as well.
    EXPECT_EQ(box("TxtWebName")->toolTip(), QStringLiteral("abcdefgh"));

    editor.editCard();
    // Changes a different box to give the store a reason. The long texts were not touched and must
    // be written back uncut.
    type("TxtPinYin", QStringLiteral("jia"));
    click("BtnOk");
    const CardRecord stored = CardFolder(folder).read(1);
    for (const auto& k : cases)
        EXPECT_EQ(stored.text(k.field), k.stored) << k.box;
}

// The limit of this box is five characters and binds typing, not loading. The eight loaded ones
// stay, but nothing can be added until the text is below five.
TEST_F(CardEditorTest, TheTypingLimitHoldsAndAShortenedLongTextTakesNoMore)
{
    editor.newCard();
    type("TxtWebName", QStringLiteral("abcdefg"));
    EXPECT_EQ(text("TxtWebName"), QStringLiteral("abcde"));
    editor.pressCancel();

    CardRecord c = card(QStringLiteral("甲"));
    c.setText(Field::Nickname, QStringLiteral("abcdefgh"));
    host.addCard(folder, c);
    host.listFolder(folder);
    editor.loadCard(1, folder);
    editor.editCard();
    QLineEdit* web = box("TxtWebName");
    editor.selectTab(1);
    web->setFocus();
    // A long text may be loaded with the cursor at its start, where Backspace would remove
    // nothing. The false keeps the text from being selected, which would make the first Backspace
    // delete it whole.
    web->end(false);
    QTest::keyClick(web, Qt::Key_Backspace);
    QTest::keyClick(web, Qt::Key_Backspace);
    QTest::keyClicks(web, QStringLiteral("xyz"));
    // Eight less two is six, still above the limit, so xyz is refused. One more Backspace gives
    // five, which is exactly full, and xyz is refused again.
    EXPECT_EQ(web->text(), QStringLiteral("abcdef"));
    QTest::keyClick(web, Qt::Key_Backspace);
    QTest::keyClicks(web, QStringLiteral("xyz"));
    EXPECT_EQ(web->text(), QStringLiteral("abcde"));
}

TEST_F(CardEditorTest, ACardThatCannotBeReadShowsTheErrorAndAnEmptyCard)
{
    const QString other = host.selectFolder(QStringLiteral("同事"));
    host.addCard(folder, card(QStringLiteral("甲"), QStringLiteral("1970-12-31")));
    host.addCard(other, card(QStringLiteral("乙")));
    editor.loadCard(1, folder);
    ASSERT_EQ(text("TxtName"), QStringLiteral("甲"));
    // The folder moved away after it was listed: its entry is stale.
    ASSERT_TRUE(QDir().rename(other, host.install().cardsPath() + QStringLiteral("别处")));
    // The failed load must not leave 甲 in the boxes, because the user has asked for another card
    // and would take the old one for it.
    editor.loadCard(1, other);
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_EQ(messages::history().first().icon, messages::Icon::Warning);
    EXPECT_EQ(text("TxtName"), QString());
    EXPECT_EQ(text("TxtName1"), QString());
    EXPECT_EQ(text("TxtAge"), QString());
    EXPECT_FALSE(editor.editorCardRef().has_value());
    // The details must follow the empty card too. Row 0 is the name, which would still read 甲 if
    // the earlier record had been kept.
    editor.showCardDetails(other);
    EXPECT_EQ(editor.detailsList()->topLevelItem(0)->text(1), QString());
}

namespace {
// Plays a drag of plain text that enters the target and is dropped at its centre. The drop is sent
// whatever the target answered to the enter, so a text that must not get in has to be turned away
// at the drop as well.
void dropText(QWidget* target, const QString& text)
{
    QMimeData data;
    data.setText(text);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
}
} // namespace

TEST_F(CardEditorTest, TheCardDragMarkerIsNoText)
{
    editor.newCard();
    QPlainTextEdit* noteBox = note();
    for (const char* name : { "TxtName", "TxtPalm1", "TxtCom" }) {
        dropText(box(name), QStringLiteral("cards:cards"));
        EXPECT_EQ(text(name), QString()) << name;
    }
    // A plain text edit is a scroll area and receives its drag events at the viewport, whereas a
    // line edit gets them itself.
    dropText(noteBox->viewport(), QStringLiteral("cards:cards"));
    EXPECT_EQ(noteBox->toPlainText(), QString());
    // Text still drops in.
    dropText(box("TxtCom"), QStringLiteral("维墨拉"));
    EXPECT_EQ(text("TxtCom"), QStringLiteral("维墨拉"));
    EXPECT_EQ(text("TxtCom1"), QStringLiteral("维墨拉"));
}

TEST_F(CardEditorTest, TheTabsAndButtonsAreMadeWhenTheEditorFirstShowsInTheStateChosenBefore)
{
    // Made by a show of their own and by the window's show alike.
    for (const bool withWindow : { false, true }) {
        // Declared before the editor, so the editor is destroyed first and leaves its parent in
        // time. In the other order the window would delete a child that was not allocated with
        // new.
        QWidget window;
        CardEditor fresh(host, withWindow ? &window : nullptr);
        // Page and button state are set while there is no tab bar and no button yet, so the editor
        // has to remember both and apply them when it makes the widgets.
        fresh.selectTab(5);
        fresh.setOkCancelEnabled(true);
        EXPECT_EQ(fresh.findChild<QTabBar*>(), nullptr) << withWindow;
        EXPECT_EQ(fresh.buttonFrame(), nullptr) << withWindow;
        EXPECT_EQ(fresh.selectedTab(), 5) << withWindow;
        QWidget* shown = withWindow ? &window : static_cast<QWidget*>(&fresh);
        shown->resize(900, 600);
        // The window has no layout, so the editor inside needs a size of its own. Without a window
        // this repeats the line above.
        fresh.resize(900, 600);
        shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown)) << withWindow;
        QTabBar* tabs = fresh.findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr) << withWindow;
        EXPECT_EQ(tabs, fresh.tabStrip()) << withWindow;
        EXPECT_EQ(tabs->count(), 7) << withWindow;
        // The tab bar counts from 0, so page 5 is index 4.
        EXPECT_EQ(tabs->currentIndex(), 4) << withWindow;
        EXPECT_TRUE(tabs->isVisible()) << withWindow;
        EXPECT_TRUE(fresh.isPageBuilt(4)) << withWindow;
        EXPECT_TRUE(fresh.page(4)->isVisible()) << withWindow;
        QFrame* buttons = fresh.buttonFrame();
        ASSERT_NE(buttons, nullptr) << withWindow;
        EXPECT_TRUE(buttons->isVisible()) << withWindow;
        // Laid out under the pages, inside the editor.
        EXPECT_TRUE(fresh.rect().contains(buttons->geometry())) << withWindow;
        EXPECT_GT(buttons->y(), tabs->y()) << withWindow;
        for (const char* name : { "BtnOk", "BtnApply", "BtnCancel" })
            EXPECT_TRUE(fresh.findChild<Button*>(QString::fromLatin1(name))->isEnabled()) << name;
        // Now that the buttons exist, the same calls must act on them directly and not just on the
        // remembered state.
        fresh.setOkCancelEnabled(false);
        EXPECT_FALSE(fresh.findChild<Button*>(QStringLiteral("BtnOk"))->isEnabled()) << withWindow;
        fresh.selectTab(2);
        EXPECT_EQ(tabs->currentIndex(), 1) << withWindow;
        EXPECT_EQ(fresh.selectedTab(), 2) << withWindow;
    }
}

TEST_F(CardEditorTest, PagesAreBuiltWhenFirstShownAndShowTheCardOnScreen)
{
    // A second editor beside the one of the fixture, because clearEditor and show have already run
    // on that one. It is not shown yet, and choosing a page below must still build none.
    CardEditor fresh(host);
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(fresh.isPageBuilt(i)) << i;
    CardRecord c = card(QStringLiteral("甲"));
    c.setText(Field::Company, QStringLiteral("维墨拉"));
    c.setText(Field::Phone, QStringLiteral("010-1"), 0);
    const int n = host.addCard(folder, c);
    host.listFolder(folder);
    fresh.clearEditor();
    fresh.loadCard(n, folder);
    fresh.selectTab(1);
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(fresh.isPageBuilt(i)) << i;
    fresh.show();
    // Makes editCard open page 1, so that index 0 is the page to be built and index 6 stays
    // unbuilt.
    host.settings().setValue(QStringLiteral("Setting"), QStringLiteral("AddTab"), QStringLiteral("1"));
    fresh.editCard();
    EXPECT_TRUE(fresh.isPageBuilt(0));
    EXPECT_FALSE(fresh.isPageBuilt(6));
    auto* name = fresh.page(0)->findChild<QLineEdit*>(QStringLiteral("TxtName"));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("A"));
    // Page 7 is made in the middle of an edit. It has to be filled from the state on screen,
    // including the A just typed and not yet stored, and its boxes need the right read-only state
    // straight away.
    fresh.selectTab(7);
    ASSERT_TRUE(fresh.isPageBuilt(6));
    QWidget* common = fresh.page(6);
    EXPECT_EQ(common->findChild<QLineEdit*>(QStringLiteral("TxtName1"))->text(), QStringLiteral("甲A"));
    EXPECT_EQ(common->findChild<QLineEdit*>(QStringLiteral("TxtCom1"))->text(), QStringLiteral("维墨拉"));
    EXPECT_EQ(common->findChild<QLineEdit*>(QStringLiteral("TxtTele1"))->text(), QStringLiteral("010-1"));
    EXPECT_FALSE(common->findChild<QLineEdit*>(QStringLiteral("TxtCom1"))->isReadOnly());
    EXPECT_TRUE(common->findChild<QLineEdit*>(QStringLiteral("TxtTele1"))->isReadOnly());
    // The page at index 2 holds the company's own box and was not built. The store below must keep
    // the company nevertheless and not read a missing box as empty.
    EXPECT_FALSE(fresh.isPageBuilt(2));
    fresh.pressOk();
    const CardRecord stored = CardFolder(folder).read(1);
    EXPECT_EQ(stored.text(Field::Name), QStringLiteral("甲A"));
    EXPECT_EQ(stored.text(Field::Company), QStringLiteral("维墨拉"));
    EXPECT_EQ(stored.text(Field::Phone, 0), QStringLiteral("010-1"));
}

// The ñ has no place in the code page of the card files, so it becomes an underscore. The copied
// file gets the same new name as the record, or the card could not find its photo again.
TEST_F(CardEditorTest, APhotoNameTheCardCannotHoldIsStoredInAFormItCan)
{
    QTemporaryDir pics;
    const QString nino = pics.path() + QStringLiteral("/niño.jpg");
    test::writePicture(nino, Qt::green);
    editor.newCard();
    editor.selectTab(1);
    FileDialogs::setNextFileName(nino);
    QTest::mouseClick(editor.photoBox(), Qt::LeftButton);
    EXPECT_EQ(text("TxtPhoto"), QStringLiteral("ni_o.jpg"));
    EXPECT_TRUE(QFile::exists(photos + QStringLiteral("ni_o.jpg")));
    type("TxtName", QStringLiteral("王"));
    click("BtnOk");

    // Reopened, the card shows its photo again.
    editor.clearEditor();
    // Puts the red default photo on screen, so the green found after loading must come from the
    // card and not from the earlier choice.
    editor.showPhoto(host.store().defaultPhoto(true));
    editor.loadCard(1, folder);
    EXPECT_EQ(shownColour(editor.photoBox()), 0x00FF00u);
}

// Another program (a second window, velmora-cli) freed 乙 and stored 新人 under
// its number after the list was read: the editor acts on neither.
TEST_F(CardEditorTest, DeletingOrStoringOverACardChangedOnDiskIsRefused)
{
    const QString changed = QStringLiteral(
        "这张名片已在磁盘上被改动或删除（也许是另一个程序），没有做任何更改；名片列表已重新读入。");
    struct Case
    {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        { "delete",
            [this] {
                selectEntry(1);
                messages::setNextAnswer(QMessageBox::Ok);
                editor.deleteSelectedCard();
            } },
        { "edit then 确定",
            [this] {
                editor.editCard();
                type("TxtPinYin", QStringLiteral("yi"));
                click("BtnOk");
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the folder, so the numbers start from 1 again in both cases.
        for (int n : CardFolder(folder).usedRecords())
            CardFolder(folder).free(n);
        host.addCard(folder, card(QStringLiteral("甲")));
        host.addCard(folder, card(QStringLiteral("乙")));
        host.listFolder(folder);
        editor.loadCard(2, folder);
        // Freeing 2 makes it the lowest free number, so 新人 lands exactly there. The editor's
        // reference still fits by folder and number, and just the contents show that this is
        // another card.
        CardFolder(folder).free(2);
        host.addCard(folder, card(QStringLiteral("新人")));
        messages::clearHistory();
        c.act();
        // Looks for the message among those shown, because the delete case has also asked its
        // question.
        EXPECT_TRUE(shownTexts().contains(changed)) << shownTexts().join(u'|').toStdString();
        EXPECT_EQ(CardFolder(folder).usedRecords(), (QList<int> { 1, 2 }));
        EXPECT_EQ(CardFolder(folder).read(2).text(Field::Name), QStringLiteral("新人"));
        EXPECT_EQ(CardFolder(folder).read(2).text(Field::NamePinyin), QString());
        EXPECT_EQ(listTexts(), (QStringList { QStringLiteral("甲"), QStringLiteral("新人") }));
        // Brings the editor back to viewing before the next case, whatever state this one ended
        // in.
        click("BtnCancel");
    }
}

// The card just stored is the one the next 确定 stores over: a new card, or
// one renamed, edited again is replaced, never refused nor copied.
TEST_F(CardEditorTest, ASecondStoreOfTheCardJustStoredReplacesIt)
{
    struct Case
    {
        const char* what;
        std::function<void()> first;
    };
    const Case cases[] = {
        { "new card",
            [this] {
                editor.newCard();
                type("TxtName", QStringLiteral("丙"));
                click("BtnOk");
            } },
        { "renamed card",
            [this] {
                host.addCard(folder, card(QStringLiteral("乙")));
                host.listFolder(folder);
                editor.loadCard(1, folder);
                editor.editCard();
                // type adds at the cursor, so without the clear the name would become 乙丙.
                box("TxtName")->clear();
                type("TxtName", QStringLiteral("丙"));
                click("BtnOk");
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int n : CardFolder(folder).usedRecords())
            CardFolder(folder).free(n);
        // Freeing the records on disk does not take their entries out of the list, so the list is
        // emptied as well.
        host.cardList().clear();
        c.first();
        ASSERT_EQ(CardFolder(folder).usedRecords(), QList<int> { 1 });
        messages::clearHistory();
        // The card is not loaded again in between. The editor has to compare the disk with what it
        // has just stored itself, or its own first store would look like the change of another
        // program.
        editor.editCard();
        type("TxtPalm", QStringLiteral("139"));
        click("BtnOk");
        EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join(u'|').toStdString();
        EXPECT_EQ(CardFolder(folder).usedRecords(), QList<int> { 1 });
        EXPECT_EQ(storedName(1), QStringLiteral("丙"));
        EXPECT_EQ(CardFolder(folder).read(1).text(Field::Mobile), QStringLiteral("139"));
        EXPECT_EQ(listTexts(), QStringList { QStringLiteral("丙") });
    }
}

// A refused store shows what the disk holds now (or nothing, when the card is
// gone) and leaves editing: a second 确定 stores no copy of the edit.
TEST_F(CardEditorTest, AfterARefusedStoreASecondOkStoresNoCopy)
{
    struct Case
    {
        const char* what;
        bool replaced; // another card took the number, or it stays free
        const char* shown;
    };
    const Case cases[] = { { "number given to another card", true, "新人" }, { "card deleted", false, "" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int n : CardFolder(folder).usedRecords())
            CardFolder(folder).free(n);
        host.addCard(folder, card(QStringLiteral("甲")));
        host.addCard(folder, card(QStringLiteral("乙")));
        host.listFolder(folder);
        editor.loadCard(2, folder);
        editor.editCard();
        // The change on disk comes after the edit was opened, so editCard has no chance to notice
        // it and the store must.
        CardFolder(folder).free(2);
        if (c.replaced)
            host.addCard(folder, card(QStringLiteral("新人")));
        type("TxtPinYin", QStringLiteral("yi"));
        click("BtnOk");
        EXPECT_FALSE(editor.isEditable());
        EXPECT_EQ(text("TxtName"), QString::fromUtf8(c.shown));
        // The first OK ended the edit, so this one must find nothing to store. If the editor were
        // still holding the edit as a new card, a copy of 乙 would appear.
        click("BtnOk");
        QList<int> used { 1 };
        if (c.replaced)
            used << 2;
        EXPECT_EQ(CardFolder(folder).usedRecords(), used);
        // The typed pinyin must be in none of the remaining records, which shows that the edit was
        // not written under another number.
        for (int n : used)
            EXPECT_EQ(CardFolder(folder).read(n).text(Field::NamePinyin), QString());
    }
}

// The pinyin of the name is a suggestion: grey in the empty box, replaced by
// typing and by a new name, stored when the box is left empty.
TEST_F(CardEditorTest, ThePinyinOfTheNameIsASuggestionThatNeverMixesWithTyping)
{
    struct Case
    {
        const char* what;
        QString typedPinyin; // typed after the name box was left
        QString renamed; // the name typed over the first one; empty for none
        QString stored;
    };
    const Case cases[] = {
        { "left empty", QString(), QString(), QStringLiteral("piao shu") },
        { "name changed", QString(), QStringLiteral("覃海洋"), QStringLiteral("qin hai yang") },
        { "typed", QStringLiteral("Piao Shu"), QString(), QStringLiteral("Piao Shu") },
        { "typed, then the name changed", QStringLiteral("Pu Shu"), QStringLiteral("覃海洋"),
            QStringLiteral("Pu Shu") },
    };
    // The cards of all rounds stay in the folder, so this count is also the number of the record
    // stored last.
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor.newCard();
        type("TxtName", QStringLiteral("朴树"));
        // Goes to the pinyin box even when there is nothing to type, since the suggestion is made
        // once the name box has been left.
        type("TxtPinYin", c.typedPinyin);
        EXPECT_EQ(text("TxtPinYin"), c.typedPinyin);
        if (c.typedPinyin.isEmpty()) {
            EXPECT_EQ(box("TxtPinYin")->placeholderText(), QStringLiteral("piao shu"));
        }
        if (!c.renamed.isEmpty()) {
            QLineEdit* name = box("TxtName");
            // Types nothing and just brings the focus back to the name box, where the old name is
            // then selected and deleted with keys as a user would do it.
            type("TxtName", QString());
            name->selectAll();
            QTest::keyClick(name, Qt::Key_Backspace);
            typeInto(name, c.renamed);
            // Leaves the name box again, so that the suggestion is worked out for the new name.
            type("TxtPinYin", QString());
        }
        click("BtnOk");
        ++stored;
        ASSERT_EQ(CardFolder(folder).usedRecords().size(), stored);
        // Typed pinyin wins over the suggestion, even when the name changes afterwards: 覃海洋 is
        // stored with Pu Shu in the last case, but with qin hai yang when the box was left empty.
        EXPECT_EQ(CardFolder(folder).read(stored).text(Field::NamePinyin), c.stored);
    }
    // Viewing, no suggestion shows.
    EXPECT_TRUE(box("TxtPinYin")->placeholderText().isEmpty());
}
