/*
 * Checks the text a card table shows, starting from card files on disk. The usual path is to store
 * cards in a folder of a temporary install, let listFolderRows read that folder into entries and
 * rows, hand the rows to the model with setRows, and read the cells back by row and column. The
 * ages rest on the fixed day that listed() sets. The later tests feed the same path an empty
 * folder, a damaged card file and a folder that does not exist.
 */
#include "shell/ui/cardtablemodel.h"

#include "platform/cp936.h"
#include "tests/shell/shelltestutil.h"
#include "tests/support/slotmap.h"
#include "tests/support/testenv.h"

#include <QAbstractItemModelTester>
#include <QFile>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

class CardTableModelTest : public ::testing::Test
{
protected:
    TempInstall install;
    CardStore store { install.appPath() };
    QString folder = install.makeFolder(QStringLiteral("朋友"));

    // Loads the shared model from the folder. Call it after the cards are stored, because the
    // folder is read once, here. A failed read is reported by the expectation but does not stop
    // the test.
    CardTableModel& listed()
    {
        QList<CardEntry> entries;
        QList<CardRow> rows;
        EXPECT_TRUE(listFolderRows(store, folder, &entries, &rows));
        // With a fixed day the ages below do not change with the year in which the tests run.
        model.setToday(QDate(2026, 3, 15));
        model.setRows(folder, rows);
        return model;
    }
    CardTableModel model;
};

TEST(CardRowTag, TenDigitsThenTheFolderAndBack)
{
    // The number is padded to ten digits, so the folder begins at a fixed position: 42 becomes
    // 0000000042 and the path follows without a separator.
    EXPECT_EQ(cardRowTag(42, QStringLiteral("/a/Cards/朋友/")), QStringLiteral("0000000042/a/Cards/朋友/"));
    CardRef ref;
    ASSERT_TRUE(parseCardRowTag(QStringLiteral("0000000042/a/Cards/朋友/"), &ref));
    EXPECT_EQ(ref.record, 42);
    EXPECT_EQ(ref.folder, QStringLiteral("/a/Cards/朋友/"));
    // Two characters cannot hold the ten digits, so the text is refused.
    EXPECT_FALSE(parseCardRowTag(QStringLiteral("12"), &ref));
}

TEST_F(CardTableModelTest, NameFallsBackToEnglishNameThenNickname)
{
    struct Case
    {
        CardFields fields;
        QString shown;
    };
    const Case cases[] = {
        { { QStringLiteral("张三"), QStringLiteral("Zhang"), QStringLiteral("小张") },
            QStringLiteral("张三") },
        { { QString(), QStringLiteral("Li Si"), QStringLiteral("小李") }, QStringLiteral("Li Si") },
        { { QString(), QString(), QStringLiteral("阿五") }, QStringLiteral("阿五") },
        { { QString(), QString(), QString() }, QString() },
    };
    for (const Case& c : cases)
        addCard(store, folder, c.fields);
    CardTableModel& model = listed();
    ASSERT_EQ(model.rowCount(), 4);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(model.index(r, 0).data().toString(), cases[r].shown) << r;
}

TEST_F(CardTableModelTest, AgeIsTheDifferenceOfYearsOrUnknown)
{
    struct Case
    {
        QString birthday;
        QString age;
    };
    // Only the years count: 2026 - 1970 is 56 for May and for December, though neither birthday
    // has come by 15 March. A year ahead gives a negative age, 2026 - 2030 = -4. An empty text,
    // words and 29 February of 2001, which was no leap year, all give the unknown mark.
    const Case cases[] = {
        { QStringLiteral("1970-05-01"), QStringLiteral("56") },
        { QStringLiteral("1970-12-31"), QStringLiteral("56") },
        { QString(), QStringLiteral("不详") },
        { QStringLiteral("去年春天"), QStringLiteral("不详") },
        { QStringLiteral("2001-02-29"), QStringLiteral("不详") },
        { QStringLiteral("2030-01-01"), QStringLiteral("-4") },
    };
    for (const Case& c : cases)
        addCard(store, folder, { QStringLiteral("某人"), {}, {}, true, c.birthday });
    CardTableModel& model = listed();
    ASSERT_EQ(model.rowCount(), int(std::size(cases)));
    for (int r = 0; r < model.rowCount(); ++r)
        EXPECT_EQ(model.index(r, 1).data().toString(), cases[r].age) << cases[r].birthday.toStdString();
}

TEST_F(CardTableModelTest, ColumnsCarryTheirFieldsAndTheRowTag)
{
    CardRecord c;
    c.setText(Field::Name, QStringLiteral("王五"));
    c.setText(Field::EnglishName, QStringLiteral("Wang Wu"));
    c.setText(Field::Company, QStringLiteral("维墨拉公司"));
    // Two pager numbers are stored but column 8 must show the one at index 0, so BP-1 there would
    // reveal a wrong index.
    c.setText(Field::Pager, QStringLiteral("BP-0"), 0);
    c.setText(Field::Pager, QStringLiteral("BP-1"), 1);
    c.setText(Field::Phone, QStringLiteral("010-1234"), 0);
    c.setText(Field::Email, QStringLiteral("w@example.cn"), 0);
    c.setText(Field::CompanyPostalCode, QStringLiteral("100080"));
    c.setSex(false);
    // The single card sits in slot 3, so it is row 0 while its tag must carry 3. This tells a
    // record number from a row number.
    ASSERT_TRUE(test::setSlot(folder, 3));
    ASSERT_TRUE(test::writeRecord(folder, 3, c));
    CardTableModel& model = listed();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 1);
    ASSERT_EQ(model.columnCount(), 16);
    const QStringList headers { QStringLiteral("姓名"), QStringLiteral("年龄"), QStringLiteral("性别"),
        QStringLiteral("英文名字"), QStringLiteral("所在单位"), QStringLiteral("所在部门"),
        QStringLiteral("担任职务"), QStringLiteral("手机"), QStringLiteral("传呼机"),
        QStringLiteral("电话(私人)"), QStringLiteral("OICQ"), QStringLiteral("E_Mail"),
        QStringLiteral("联系地址"), QStringLiteral("邮编(私人)"), QStringLiteral("公司地址"),
        QStringLiteral("邮编(公司)") };
    for (int col = 0; col < 16; ++col)
        EXPECT_EQ(model.headerData(col, Qt::Horizontal, Qt::DisplayRole).toString(), headers[col]);
    auto cell = [&](int col) { return model.index(0, col).data().toString(); };
    EXPECT_EQ(cell(2), QStringLiteral("女"));
    EXPECT_EQ(cell(3), QStringLiteral("Wang Wu"));
    EXPECT_EQ(cell(4), QStringLiteral("维墨拉公司"));
    EXPECT_EQ(cell(8), QStringLiteral("BP-0"));
    EXPECT_EQ(cell(9), QStringLiteral("010-1234"));
    EXPECT_EQ(cell(11), QStringLiteral("w@example.cn"));
    EXPECT_EQ(cell(15), QStringLiteral("100080"));
    EXPECT_EQ(
        model.index(0, 0).data(CardTableModel::TagRole).toString(), QStringLiteral("0000000003") + folder);
}

TEST_F(CardTableModelTest, EmptyFolderKeepsTheColumnsOfTheLastListing)
{
    // Attached before the first setRows, so the change from no columns to sixteen is checked as
    // well.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.columnCount(), 0);
    addCard(store, folder, { QStringLiteral("甲") });
    QList<CardEntry> entries;
    QList<CardRow> rows;
    listFolderRows(store, folder, &entries, &rows);
    model.setRows(folder, rows);
    EXPECT_EQ(model.columnCount(), 16);
    model.setRows(install.makeFolder(QStringLiteral("空")), {});
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 16);
}

TEST_F(CardTableModelTest, ShortOrBrokenCardFileListsWhatItCan)
{
    addCard(store, folder, { QStringLiteral("甲") });
    addCard(store, folder, { QStringLiteral("乙") });
    // A slot map that claims a third card past the end of the record file,
    // and undecodable bytes in the second card's name.
    ASSERT_TRUE(test::setSlot(folder, 3));
    {
        QFile f(CardFolder(folder).crdFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Records count from 1, so the second one starts a single RecordSize into the file.
        f.seek(RecordSize + fieldInfo(Field::Name).offset);
        f.write("\xff\xff\xff", 3);
    }
    QList<CardEntry> entries;
    QList<CardRow> rows;
    ASSERT_TRUE(listFolderRows(store, folder, &entries, &rows));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(entries[0].text, QStringLiteral("甲"));
    EXPECT_EQ(entries[2].text, QString());
    EXPECT_EQ(entries[1].ref, (CardRef { folder, 2 }));
}

TEST_F(CardTableModelTest, UnreadableFolderGivesFalse)
{
    QList<CardEntry> entries;
    QList<CardRow> rows;
    EXPECT_FALSE(listFolderRows(store, install.cardsPath() + QStringLiteral("没有/"), &entries, &rows));
    EXPECT_TRUE(rows.isEmpty());
}

} // namespace
