/*
 * Drives the postal code dialog and the form that adds records to its table, on the real widgets
 * and with a real table file in a temporary installation. The dialog tests write that file with
 * writeTable(), show the dialog with open(), press buttons or keys, and read the result back from
 * the list and its first column heading. The form is tested both from inside the dialog, where a
 * handler for the modal window has to be in place before the click that opens it, and alone, where
 * the bytes of the file are compared.
 */
#include "controls/ui/iconheading.h"
#include "platform/cp936.h"
#include "platform/ui/messages.h"
#include "search/ui/addzipdialog.h"
#include "search/ui/zipdialog.h"
#include "search/zipcodes.h"
#include "tests/search/dialogtest.h"
#include "tests/support/accessiblenames.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// The dialog is created by open() and not by the fixture, so that a test can decide whether a
// table exists before, after or not at all. It is declared after `install` and therefore destroyed
// first, while the temporary installation still exists.
class ZipDialogTest : public ::testing::Test
{
protected:
    TempInstall install;
    std::unique_ptr<ZipCodeDialog> dialog;

    // Replaces the whole table, since opening for writing truncates it. The text goes out in code
    // page 936, and the file is closed when `f` leaves scope. The assertion ends only this helper:
    // a test goes on after a failure here, though it is then marked as failed.
    void writeTable(const QString& text)
    {
        QFile f(install.appPath() + QStringLiteral("Zip.Cod"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cp936::encode(text));
    }
    // Shows the dialog without running a modal loop, so the test keeps control. A table written
    // after this call still counts, because the next lookup picks it up; the broken table test
    // depends on that.
    void open()
    {
        dialog = std::make_unique<ZipCodeDialog>(install.appPath());
        dialog->show();
    }
    QTreeWidget* list() { return child<QTreeWidget>(dialog.get(), "LVzip"); }
    QLineEdit* aero() { return child<QLineEdit>(dialog.get(), "TxtAero"); }
    // The first column in list order, so a comparison with it checks the sorting as well as the
    // hits.
    QStringList places()
    {
        QStringList out;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            out << list()->topLevelItem(i)->text(0);
        return out;
    }
    QString header() { return list()->headerItem()->text(0); }
};

// Place, postal code and area code, one record to a line. The names overlap on purpose for the
// lookups: 京 and 北 both occur in 北京市 and 京北镇 but not together in 南京市 or 北海市, and 海 occurs in 北海市
// alone.
const QString kTable = QStringLiteral("\"北京市\",\"100000\",\"010\"\r\n\"南京市\",\"210000\",\"025\"\r\n"
                                      "\"北海市\",\"536000\",\"0779\"\r\n\"京北镇\",\"101400\",\"010\"\r\n");

TEST_F(ZipDialogTest, LooksFinished)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("查找指定地区的邮政编码和区号"));
    EXPECT_TRUE(hasOnlyTitle(dialog.get()));
    auto* heading = child<IconHeading>(dialog.get(), "PicLabel1");
    EXPECT_EQ(heading->caption1(), QStringLiteral("下列为所有符合要求的地名和它的资料"));
    EXPECT_EQ(
        heading->caption2(), QStringLiteral("采用模糊查询方式,所以书写的地名顺序并不重要，有些错误也可查出"));
    ASSERT_EQ(list()->columnCount(), 3);
    EXPECT_EQ(header(), QStringLiteral("地名"));
    EXPECT_EQ(list()->headerItem()->text(1), QStringLiteral("邮政编码"));
    EXPECT_EQ(list()->headerItem()->text(2), QStringLiteral("区号"));
    // A quarter of the width for the place and the postal code, a third for the area code.
    const int w = list()->width();
    // The expected widths are whole numbers rounded down like these: a list 400 pixels wide gives
    // 100, 100 and 133.
    EXPECT_EQ(list()->columnWidth(0), w / 4);
    EXPECT_EQ(list()->columnWidth(1), w / 4);
    EXPECT_EQ(list()->columnWidth(2), w / 3);
    const std::pair<const char*, const char16_t*> buttons[] = { { "BtnAddzip", u"添加邮编区号" },
        { "BtnOk", u"查询邮编区号" }, { "BtnLOadAllZip", u"调入所有邮编" }, { "BtnExit", u"关闭" } };
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(child<Button>(dialog.get(), name)->caption(), QString::fromUtf16(caption));
}

TEST_F(ZipDialogTest, LookupsAndTheCountInTheHeader)
{
    writeTable(kTable);
    open();
    // The blanks around the text must not count, and the order of the characters must not either:
    // 京北 finds 北京市 too. The hits come in the order of the table.
    aero()->setText(QStringLiteral(" 京北 "));
    click(dialog.get(), "BtnOk");
    EXPECT_EQ(places(), (QStringList { QStringLiteral("北京市"), QStringLiteral("京北镇") }));
    EXPECT_EQ(header(), QStringLiteral("地名(2)"));
    EXPECT_EQ(list()->topLevelItem(0)->text(1), QStringLiteral("100000"));
    EXPECT_EQ(list()->topLevelItem(0)->text(2), QStringLiteral("010"));
    EXPECT_FALSE(list()->topLevelItem(0)->icon(0).isNull());
    // Both lookup buttons have to be usable again once a lookup has ended; one left disabled would
    // block the next.
    EXPECT_TRUE(child<Button>(dialog.get(), "BtnOk")->isEnabled());
    EXPECT_TRUE(child<Button>(dialog.get(), "BtnLOadAllZip")->isEnabled());

    // The second lookup's count only.
    aero()->setText(QStringLiteral("海"));
    click(dialog.get(), "BtnOk");
    EXPECT_EQ(places(), QStringList { QStringLiteral("北海市") });
    EXPECT_EQ(header(), QStringLiteral("地名(1)"));

    // An empty criterion matches everything, hence all four records.
    aero()->clear();
    click(dialog.get(), "BtnOk");
    EXPECT_EQ(header(), QStringLiteral("地名(4)"));
    // The criterion left in the box would give one hit, so a count of four shows that loading
    // everything ignores it.
    aero()->setText(QStringLiteral("海"));
    click(dialog.get(), "BtnLOadAllZip");
    EXPECT_EQ(places().size(), 4);
    EXPECT_EQ(header(), QStringLiteral("地名(4)"));
}

TEST_F(ZipDialogTest, ClickingAnEntryCopiesThePlace)
{
    writeTable(kTable);
    open();
    click(dialog.get(), "BtnLOadAllZip");
    // Row 2 is the third record of the table, 北海市, as the full list keeps the file's order.
    QTreeWidgetItem* item = list()->topLevelItem(2);
    // visualItemRect() answers in viewport coordinates, so the click has to go to the viewport and
    // not to the list itself.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(item).center());
    EXPECT_EQ(aero()->text(), QStringLiteral("北海市"));
}

TEST_F(ZipDialogTest, KeyboardAlone)
{
    writeTable(kTable);
    open();
    QApplication::setActiveWindow(dialog.get());
    // Typing goes into the criterion box at once; Enter looks it up.
    EXPECT_EQ(QApplication::focusWidget(), aero());
    // Being the default button is what lets Enter in the criterion box start the lookup.
    EXPECT_TRUE(child<Button>(dialog.get(), "BtnOk")->isDefault());
    typeText(aero(), QStringLiteral("京北"));
    QTest::keyClick(aero(), Qt::Key_Return);
    EXPECT_EQ(places(), (QStringList { QStringLiteral("北京市"), QStringLiteral("京北镇") }));
    // Down the right side, then into the list.
    const char* order[] = { "BtnAddzip", "BtnOk", "BtnLOadAllZip", "BtnExit", "LVzip" };
    for (const char* name : order) {
        // The key goes to whatever has the focus now, so each step starts from the control the
        // previous one reached, the first from the criterion box. One control out of order also
        // shifts the steps after it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1StringView(name));
    }
    // Enter on an entry copies its place and looks that place up.
    list()->setCurrentItem(list()->topLevelItem(1));
    // Row 1 of the two hits for 京北 is 京北镇. Looking up the full name then leaves only that place,
    // as 北京市 has no 镇.
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(aero()->text(), QStringLiteral("京北镇"));
    EXPECT_EQ(places(), QStringList { QStringLiteral("京北镇") });
    // A button that disables itself while it looks up keeps the focus.
    auto* all = child<Button>(dialog.get(), "BtnLOadAllZip");
    all->setFocus(Qt::TabFocusReason);
    QTest::keyClick(all, Qt::Key_Space);
    EXPECT_EQ(places().size(), 4);
    EXPECT_EQ(QApplication::focusWidget(), all);
    QTest::keyClick(list(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ZipDialogTest, MissingOrBrokenTableListsWhatItCan)
{
    open();
    click(dialog.get(), "BtnLOadAllZip");
    EXPECT_EQ(header(), QStringLiteral("地名(0)"));
    // The second record breaks off inside its first field, with no closing quote and no codes. It
    // is still listed under the part that is there.
    writeTable(QStringLiteral("\"北京市\",\"100000\",\"010\"\r\n\"天津"));
    click(dialog.get(), "BtnLOadAllZip");
    EXPECT_EQ(places(), (QStringList { QStringLiteral("北京市"), QStringLiteral("天津") }));
    EXPECT_EQ(header(), QStringLiteral("地名(2)"));
}

TEST_F(ZipDialogTest, AddedRecordIsListedLastByTheNextLookup)
{
    writeTable(kTable);
    open();
    click(dialog.get(), "BtnLOadAllZip");
    bool added = false;
    // Set up before the click on BtnAddzip, because the form is modal and the test cannot act on
    // it after that click. `added` proves that the handler ran to its end; without it a form that
    // never opened could pass for one that was filled in.
    whenModal([&](QWidget* w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("FrmAddZip"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("添加没有的区号邮编"));
        // The blanks at the ends are dropped on the way to the list, while the comma inside the
        // name must survive the quoting and not split the field.
        child<QLineEdit>(w, "Txtname")->setText(QStringLiteral(" 张家口,桥西 "));
        QTest::keyClicks(child<QLineEdit>(w, "Txtaero"), QStringLiteral("0313"));
        QTest::keyClicks(child<QLineEdit>(w, "Txtzip"), QStringLiteral("075000"));
        click(w, "Btnok");
        added = true;
    });
    click(dialog.get(), "BtnAddzip");
    ASSERT_TRUE(added);
    // Not reloaded by itself.
    EXPECT_EQ(places().size(), 4);
    click(dialog.get(), "BtnLOadAllZip");
    ASSERT_EQ(places().size(), 5);
    // A new record is appended, so it comes after the four of kTable. The form asks for the area
    // code before the postal code, but the list shows the postal code first; the two values would
    // reveal a swap.
    QTreeWidgetItem* last = list()->topLevelItem(4);
    EXPECT_EQ(last->text(0), QStringLiteral("张家口,桥西"));
    EXPECT_EQ(last->text(1), QStringLiteral("075000"));
    EXPECT_EQ(last->text(2), QStringLiteral("0313"));
}

TEST_F(ZipDialogTest, CloseWritesNothing)
{
    writeTable(kTable);
    open();
    // The name is filled in first, so that there is something that closing could wrongly store.
    whenModal([&](QWidget* w) {
        child<QLineEdit>(w, "Txtname")->setText(QStringLiteral("某地"));
        click(w, "BtnClose");
    });
    click(dialog.get(), "BtnAddzip");
    click(dialog.get(), "BtnLOadAllZip");
    EXPECT_EQ(places().size(), 4);
}

TEST(AddZipDialog, EmptyFieldsAreWrittenAndAMissingFileIsCreated)
{
    TempInstall install;
    const QString path = zipFilePath(install.appPath());
    AddZipCodeDialog add(path);
    add.show();
    click(&add, "Btnok");
    EXPECT_FALSE(add.isVisible());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Three empty quoted fields and a line end, ten bytes in all: empty input is neither refused
    // nor shortened.
    EXPECT_EQ(f.readAll(), QByteArray("\"\",\"\",\"\"\r\n"));
}

TEST(AddZipDialog, KeyboardAlone)
{
    TempInstall install;
    const QString path = zipFilePath(install.appPath());
    AddZipCodeDialog add(path);
    add.show();
    QApplication::setActiveWindow(&add);
    // The boxes top to bottom, Enter stores.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Txtname"));
    typeText(QApplication::focusWidget(), QStringLiteral("某地"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Txtaero"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0311"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Txtzip"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("050000"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(add.isVisible());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The boxes run name, area code, postal code, but the record holds name, postal code, area
    // code. 0311 was typed before 050000 and stands after it here.
    EXPECT_EQ(cp936::decode(f.readAll()), QStringLiteral("\"某地\",\"050000\",\"0311\"\r\n"));

    // Escape closes without writing.
    AddZipCodeDialog again(path);
    again.show();
    QApplication::setActiveWindow(&again);
    typeText(QApplication::focusWidget(), QStringLiteral("别处"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(QFileInfo(path).size(), f.size());
}

TEST(AddZipDialog, UnwritableFileShowsTheWarningAndCloses)
{
    TempInstall install;
    const QString path = zipFilePath(install.appPath());
    // A directory where the file should be cannot be opened for appending, also for root.
    ASSERT_TRUE(QDir().mkpath(path));
    // The history outlives single tests, so it is emptied before the messages are counted.
    messages::clearHistory();
    // Answers the warning automatically; otherwise it would wait for a user. The setting is shared
    // as well and is switched off again right after the click.
    messages::setAutoAnswer(true);
    AddZipCodeDialog add(path);
    add.show();
    add.findChild<QLineEdit*>(QStringLiteral("Txtname"))->setText(QStringLiteral("某地"));
    click(&add, "Btnok");
    messages::setAutoAnswer(false);
    EXPECT_FALSE(add.isVisible());
    ASSERT_EQ(messages::history().size(), 1);
    EXPECT_EQ(messages::history()[0].icon, messages::Icon::Warning);
    EXPECT_FALSE(messages::history()[0].text.isEmpty());
}

TEST_F(ZipDialogTest, EveryControlHasANameForAScreenReader)
{
    open();
    // The names are joined into one string so that a failure prints which controls lack a name.
    EXPECT_EQ(unnamedControls(dialog.get()).join(u", ").toStdString(), "");
    AddZipCodeDialog add(zipFilePath(install.appPath()));
    add.show();
    EXPECT_EQ(unnamedControls(&add).join(u", ").toStdString(), "");
}

} // namespace
