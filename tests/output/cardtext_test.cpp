/*
 * Checks the text form of cards, from one record up to whole sets, and the file writing that
 * stores such text. Tests put cards in a temporary store, collect the output in a byte array and
 * compare it with GBK-encoded expected lines, so labels, order and line ends all count. A card's
 * relation line comes from the folder it lies in, not from the record. The file tests are
 * separate: they write to a temporary folder and check the append and replace modes and the error
 * descriptions.
 */
#include "output/cardtext.h"
#include "output/textfile.h"
#include "platform/errors.h"
#include "tests/output/outputfixture.h"

#include <QFile>

#include <cstring>

#include <gtest/gtest.h>

using namespace velmora;
using velmora::test::gbkLines;

namespace {

class CardTextTest : public ::testing::Test
{
protected:
    test::OutputStore s;

    // The writer appends to the array it is given, so each call starts from a fresh one and
    // returns the text of this folder alone.
    QByteArray folderText(const QString& folder)
    {
        QByteArray out;
        writeFolderCards(out, s.store, folder);
        return out;
    }
};

TEST_F(CardTextTest, OnlyANameGivesTheFourAlwaysLinesAndTheClosingLine)
{
    test::storeCard(s.store, s.friends, [](CardRecord& c) {
        c.setText(Field::Name, QStringLiteral("张三"));
        // True is written as 男 and false as 女; a card that sets nothing gets 女, as later tests
        // expect.
        c.setSex(true);
    });
    EXPECT_EQ(folderText(s.friends),
        gbkLines({ QStringLiteral("姓名:张三"), QStringLiteral("姓别:男"), QStringLiteral("关系:朋友"),
            QStringLiteral("生日:"), QStringLiteral(" ") }));
}

TEST_F(CardTextTest, WomanNestedFolderAndNumberedListsWithGaps)
{
    test::storeCard(s.store, s.classmates, [](CardRecord& c) {
        c.setText(Field::Name, QStringLiteral("苏珍"));
        c.setSex(false);
        // The last argument is the slot in a numbered list. The label carries that slot number as
        // it is, from 0, and unused slots leave no line: a phone in slot 2 alone gives "电话2" and
        // neither "电话0" nor "电话1".
        c.setText(Field::Phone, QStringLiteral("010-3333"), 2);
        c.setText(Field::Pager, QStringLiteral("12345"), 1);
        c.setText(Field::Email, QStringLiteral("su@example.cn"), 0);
    });
    EXPECT_EQ(folderText(s.classmates),
        gbkLines({ QStringLiteral("姓名:苏珍"), QStringLiteral("姓别:女"), QStringLiteral("关系:朋友\\同学"),
            QStringLiteral("生日:"), QStringLiteral("电话2:010-3333"), QStringLiteral("BP1:12345"),
            QStringLiteral("E_MAIL0:su@example.cn"), QStringLiteral(" ") }));
}

// Sets the fields in a mixed bag of kinds and fixes their full order. Company fax, phone and
// website take the full-width colon "：", while the company e-mail and the other labels take ":".
// The two look alike but differ in their GBK bytes, so keep them apart when editing the list.
TEST_F(CardTextTest, EveryFieldInOrderWithTheCompanyColons)
{
    CardRecord c;
    c.setText(Field::Name, QStringLiteral("李四"));
    c.setSex(true);
    c.setText(Field::EnglishName, QStringLiteral("Li Si"));
    c.setText(Field::Nickname, QStringLiteral("xiaosi"));
    c.setText(Field::BloodType, QStringLiteral("AB"));
    c.setText(Field::Birthday, QStringLiteral("1970-01-02"));
    c.setText(Field::Nationality, QStringLiteral("汉"));
    c.setText(Field::HomeAddress, QStringLiteral("家"));
    c.setText(Field::MailingAddress, QStringLiteral("信"));
    c.setText(Field::PostalCode, QStringLiteral("100000"));
    c.setText(Field::BusRoute, QStringLiteral("路"));
    c.setText(Field::IcqNumber, QStringLiteral("999"));
    c.setText(Field::Hobbies, QStringLiteral("书"));
    c.setText(Field::Specialities, QStringLiteral("棋"));
    c.setText(Field::Mobile, QStringLiteral("139"));
    c.setText(Field::Fax, QStringLiteral("f"));
    c.setText(Field::HomePage, QStringLiteral("w3"), 3);
    c.setText(Field::Company, QStringLiteral("公司甲"));
    c.setText(Field::CompanyHead, QStringLiteral("老板"));
    c.setText(Field::Department, QStringLiteral("部"));
    c.setText(Field::ProfessionalTitle, QStringLiteral("工"));
    c.setText(Field::Position, QStringLiteral("长"));
    c.setText(Field::CompanyAddress, QStringLiteral("址"));
    c.setText(Field::CompanyMailingAddress, QStringLiteral("司信"));
    c.setText(Field::CompanyPostalCode, QStringLiteral("200000"));
    c.setText(Field::CompanyBusRoute, QStringLiteral("司路"));
    c.setText(Field::CompanyBank, QStringLiteral("行"));
    c.setText(Field::CompanyAccount, QStringLiteral("账"));
    c.setText(Field::CompanyTaxNumber, QStringLiteral("税"));
    c.setText(Field::CompanyFax, QStringLiteral("cf"), 4);
    c.setText(Field::CompanyPhone, QStringLiteral("ct0"), 0);
    c.setText(Field::CompanyPhone, QStringLiteral("ct9"), 9);
    c.setText(Field::CompanyEmail, QStringLiteral("ce"), 1);
    c.setText(Field::CompanyWebsite, QStringLiteral("cw"), 2);
    c.setText(Field::Note, QStringLiteral("注"));
    // Never written.
    c.setText(Field::OicqNumber, QStringLiteral("888"));
    c.setText(Field::NamePinyin, QStringLiteral("lisi"));
    c.setText(Field::Photo, QStringLiteral("p.gif"));
    const QStringList expected = { u"姓名:李四"_qs, u"姓别:男"_qs, u"关系:同事"_qs, u"英文名称:Li Si"_qs,
        u"网名:xiaosi"_qs, u"血型:AB"_qs, u"生日:1970-01-02"_qs, u"民族:汉"_qs, u"家庭地址:家"_qs,
        u"联系地址:信"_qs, u"邮编:100000"_qs, u"乘车路线:路"_qs, u"ICQ UIN:999"_qs, u"爱好:书"_qs,
        u"特长:棋"_qs, u"手机:139"_qs, u"传真:f"_qs, u"网址3:w3"_qs, u"公司:公司甲"_qs, u"公司老板:老板"_qs,
        u"所在部门:部"_qs, u"本人职称:工"_qs, u"现任职务:长"_qs, u"公司地址:址"_qs, u"公司联系地址:司信"_qs,
        u"公司邮编:200000"_qs, u"公司乘车路线:司路"_qs, u"公司开户:行"_qs, u"公司账号:账"_qs,
        u"公司税号:税"_qs, u"公司传真4：cf"_qs, u"公司电话0：ct0"_qs, u"公司电话9：ct9"_qs,
        u"公司E_MAIL1:ce"_qs, u"公司网站2：cw"_qs, u"其它:注"_qs, u" "_qs };
    // The same card goes through both forms: cardTextLines() is handed the relation text, whereas
    // writeCardText() works it out from the folder's place below the cards path.
    EXPECT_EQ(cardTextLines(c, QStringLiteral("同事")), expected);
    QByteArray out;
    writeCardText(out, c, s.store.cardsPath(), s.colleagues);
    EXPECT_EQ(out, gbkLines(expected));
}

TEST_F(CardTextTest, TextOutsideTheCodePageIsWrittenAsQuestionMarks)
{
    const QString folder = s.install.makeFolder(QStringLiteral("家😀人"));
    test::storeCard(s.store, folder, [](CardRecord& c) { c.setText(Field::Name, QStringLiteral("ñ王")); });
    const QByteArray text = folderText(folder);
    // "ñ" is not in the code page; the emoji is one character, one "?".
    EXPECT_TRUE(text.startsWith(
        gbkLines({ QStringLiteral("姓名:?王"), QStringLiteral("姓别:女"), QStringLiteral("关系:家?人") })))
        << text.toHex().constData();
}

TEST_F(CardTextTest, BytesThatAreNoCharacterAreWrittenAsTheStoreShowsThem)
{
    CardRecord c;
    c.setText(Field::Name, u"王"_qs);
    // A lone lead byte, and a byte no character starts with, inside the address.
    const QByteArray raw = QByteArray("A") + char(0xB1) + QByteArray(" ") + char(0xFF) + QByteArray("B");
    // The bytes are copied straight into the record because setText() takes a QString, which
    // cannot carry broken GBK.
    std::memcpy(c.bytes().data() + fieldInfo(Field::HomeAddress).offset, raw.constData(), size_t(raw.size()));
    QByteArray out;
    writeCardText(out, c, s.store.cardsPath(), s.friends);
    EXPECT_TRUE(out.contains(gbkLines({ QStringLiteral("家庭地址:A? ?B") }))) << out.toHex().constData();
    // Index 4 is the first line after name, sex, relation and birthday, since empty fields such as
    // nationality leave no line.
    EXPECT_EQ(cardTextLines(c, u"朋友"_qs)[4], QStringLiteral("家庭地址:A? ?B"));
}

TEST_F(CardTextTest, AllCardsWalkTheFoldersAndListSetsFollowTheirEntries)
{
    const int a
        = test::storeCard(s.store, s.friends, [](CardRecord& c) { c.setText(Field::Name, u"甲"_qs); });
    const int b
        = test::storeCard(s.store, s.friends, [](CardRecord& c) { c.setText(Field::Name, u"乙"_qs); });
    test::storeCard(s.store, s.classmates, [](CardRecord& c) { c.setText(Field::Name, u"丙"_qs); });
    test::storeCard(s.store, s.colleagues, [](CardRecord& c) { c.setText(Field::Name, u"丁"_qs); });
    // A card in the Cards directory itself is not part of "all".
    test::storeCard(s.store, s.store.cardsPath(), [](CardRecord& c) { c.setText(Field::Name, u"根"_qs); });
    // Freeing the first card lets the next one added take its number, so 戊 comes before 乙 although
    // it was stored later.
    CardFolder(s.friends).free(a);
    test::storeCard(s.store, s.friends, [](CardRecord& c) { c.setText(Field::Name, u"戊"_qs); });

    auto names = [](const QByteArray& text) {
        QStringList out;
        // Splitting the raw GBK at the newline is sound because the second byte of a GBK character
        // is 0x40 or higher. The label "姓名:" is 2 + 2 + 1 = 5 bytes, which mid(5) skips, and
        // chopped(1) removes the carriage return.
        for (const QByteArray& l : text.split('\n'))
            if (l.startsWith(QByteArray(QStringEncoder("GBK").encode(u"姓名:"_qs))))
                out << QStringDecoder("GBK").decode(l.mid(5).chopped(1));
        return out;
    };
    QByteArray all;
    writeAllCards(all, s.store);
    // Walk order: the top folders by pinyin (朋友 before 同事), then the folders below them;
    // within a folder by record number, the freed and reused number 1 first.
    EXPECT_EQ(names(all), (QStringList { u"戊"_qs, u"乙"_qs, u"丁"_qs, u"丙"_qs }));

    QByteArray list;
    // Unlike the walk over the store, a list keeps the order of its entries, and an entry given
    // twice is written twice.
    writeEntryCards(
        list, s.store, { s.entry(s.friends, b), s.entry(s.colleagues, 1), s.entry(s.friends, b) });
    EXPECT_EQ(names(list), (QStringList { u"乙"_qs, u"丁"_qs, u"乙"_qs }));
    QByteArray none;
    // With no entries the buffer stays empty: not even a closing line is written.
    writeCardSet(none, s.store, CardSet::Selected, {});
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(CardTextTest, ACardThatCannotBeReadEndsTheSetWithItsError)
{
    QByteArray out;
    // The folder is gone: its record file cannot be made or read.
    EXPECT_THROW(writeEntryCards(out, s.store, { s.entry(s.friends + QStringLiteral("无/"), 1) }), FileError);
}

TEST(CardSetNames, TheThreeNames)
{
    CardSet set {};
    ASSERT_TRUE(cardSetByName(u"all", &set));
    EXPECT_EQ(set, CardSet::All);
    ASSERT_TRUE(cardSetByName(u"cur", &set));
    EXPECT_EQ(set, CardSet::List);
    ASSERT_TRUE(cardSetByName(u"sel", &set));
    EXPECT_EQ(set, CardSet::Selected);
    // Names are matched with case, and the result tells whether the name was known.
    EXPECT_FALSE(cardSetByName(u"ALL", &set));
}

class TextFileTest : public ::testing::Test
{
protected:
    test::TempInstall install;
    // A file that cannot be opened gives "<missing>", so an empty file and an absent one don't
    // compare equal.
    QByteArray content(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(TextFileTest, AppendKeepsWhatWasThereReplaceEmptiesIt)
{
    const QString path = install.appPath() + QStringLiteral("out.txt");
    writeTextFile(path, "one\r\n", WriteMode::Append);
    writeTextFile(path, "two\r\n", WriteMode::Append);
    EXPECT_EQ(content(path), "one\r\ntwo\r\n");
    writeTextFile(path, "three\r\n", WriteMode::Replace);
    EXPECT_EQ(content(path), "three\r\n");
    // Replacing with no bytes still empties the file; skipping the write for empty text would
    // leave "three" in place.
    writeTextFile(path, {}, WriteMode::Replace);
    EXPECT_EQ(content(path), "");
}

TEST_F(TextFileTest, FailuresCarryTheChineseDescription)
{
    try {
        writeTextFile(install.appPath() + QStringLiteral("无此目录/out.txt"), "x", WriteMode::Append);
        // Reaching this line means that no exception came, which would otherwise let the test pass
        // without checking anything.
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("系统找不到指定的路径。"));
    }
    try {
        // On Linux /dev/full can be opened, but writing to it fails for lack of space. With
        // buffered output that may show up as late as the flush, so checking the open alone would
        // miss it.
        writeTextFile(QStringLiteral("/dev/full"), "x", WriteMode::Append);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("磁盘空间不足。"));
    }
}

} // namespace
