/*
 * Checks how Chinese names are read as pinyin, which initials are taken from it, and the searches
 * that build on both. Some tests call the reading and matching functions directly with tables of
 * inputs; others store cards in a temporary install and look for them through QuickFindIndex,
 * searchCards or the command line. The commands run inside the test process on memory buffers, so
 * their text and exit code can be compared directly. Quick find also matches the reading of a name
 * that has no stored pinyin, while the pinyin criterion of the search looks at the stored field
 * alone.
 */
#include "cli/cli.h"
#include "search/cardsearch.h"
#include "search/pinyin.h"
#include "search/quickfind.h"
#include "store/cardfolder.h"
#include "store/cardstore.h"
#include "tests/support/testenv.h"

#include <QBuffer>
#include <QDir>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Converts up to the terminating zero, so the tables can hold plain literals.
QString s(const char16_t* t)
{
    return QString::fromUtf16(t);
}

// Returns standard output only. Error text is collected but not handed on, so a test that cares
// about failure passes code.
QString runCli(const QString& home, const QStringList& args, int* code = nullptr)
{
    QByteArray inBytes, outBytes, errBytes;
    // The buffers point into the byte arrays, which are declared first and so outlive them.
    QBuffer in(&inBytes), out(&outBytes), err(&errBytes);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int c = cli::run(QStringList { QStringLiteral("--home"), home } + args, QString(), &in, &out, &err);
    if (code)
        *code = c;
    return QString::fromUtf8(outBytes);
}

CardRecord card(
    const QString& name, const QString& pinyin = {}, const QString& tele = {}, const QString& mail = {})
{
    CardRecord c;
    c.setText(Field::Name, name);
    c.setText(Field::NamePinyin, pinyin);
    // The telephone goes into element 2 and the address into element 1, so a match also shows that
    // elements after the first are looked at.
    c.setText(Field::CompanyPhone, tele, 2);
    c.setText(Field::CompanyEmail, mail, 1);
    return c;
}

void addCard(CardStore&, const QString& folder, const CardRecord& c)
{
    // In an empty folder the cards get the numbers 1, 2 and so on in the order of adding, and
    // tests read them back by these numbers.
    CardFolder(folder).add(c);
}

} // namespace

TEST(Pinyin, NamesReadWithTheirSurnameReadings)
{
    // The first three names start with a character that is read differently outside a surname, as
    // 单 is dan elsewhere. The rest hold that spaces are trimmed, Latin letters lowered and ü
    // written as v, and that a name without Chinese characters gives nothing.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        { u"单田芳", u"shan tian fang" },
        { u"曾国藩", u"zeng guo fan" },
        { u"解缙", u"xie jin" },
        { u"张三", u"zhang san" },
        { u"吕布", u"lv bu" },
        { u" 李A ", u"li a" },
        { u"John", u"" },
        { u"", u"" },
    };
    for (const auto& [name, pinyin] : cases)
        EXPECT_EQ(pinyinOfName(s(name)), s(pinyin)) << s(name).toStdString();
    // Leading and doubled spaces must not count as syllables.
    EXPECT_EQ(pinyinInitials(u"shan tian fang"), QStringLiteral("stf"));
    EXPECT_EQ(pinyinInitials(u" zhang  san "), QStringLiteral("zs"));

    // A two-character surname counts only when a given name follows, so 令狐冲 gives 令狐 but 令狐 alone
    // gives 令.
    const std::pair<const char16_t*, const char16_t*> families[] = {
        { u"令狐冲", u"令狐" },
        { u"长孙无忌", u"长孙" },
        { u"张三", u"张" },
        { u"令狐", u"令" },
        { u"王", u"王" },
        { u"", u"" },
    };
    for (const auto& [name, family] : families)
        EXPECT_EQ(familyName(s(name)), s(family)) << s(name).toStdString();
}

TEST(Pinyin, InitialsAreTakenOfEverySyllable)
{
    // Words are cut into syllables even without spaces: Yuwei is yu and wei, so Song Yuwei gives
    // syw. Changan is cut as chan and gan, hence cg.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        { u"Song Yuwei", u"syw" },
        { u"Ouyang Nana", u"oynn" },
        { u"ouyang na na", u"oynn" },
        { u"Zhuge Liang", u"zgl" },
        { u"xian", u"x" }, // one syllable where one will do
        { u"Xi'an", u"xa" },
        { u"Changan", u"cg" }, // 'an' after a syllable would take an apostrophe
        { u"Lv Bu", u"lb" },
        { u"nüwa", u"nw" },
        { u"Zhangsanfeng", u"zsf" },
        { u"Jean-Luc Picard", u"jp" }, // no pinyin: the first letter of each word
        { u"", u"" },
    };
    // Compared in lower case, which leaves open the case in which the initials come back.
    for (const auto& [pinyin, initials] : cases)
        EXPECT_EQ(pinyinInitials(s(pinyin)).toLower(), s(initials)) << s(pinyin).toStdString();

    // The find box and the address query find cards by them.
    test::TempInstall install;
    const QString a = install.makeFolder(QStringLiteral("a"));
    CardRecord song = card(s(u"宋雨薇"), QStringLiteral("Song Yuwei"), {}, QStringLiteral("syw@example.cn"));
    CardRecord ouyang
        = card(s(u"欧阳娜娜"), QStringLiteral("Ouyang Nana"), {}, QStringLiteral("nana@example.cn"));
    EXPECT_TRUE(quickFindMatches(song, u"syw"));
    EXPECT_TRUE(quickFindMatches(ouyang, u"oynn"));
    EXPECT_FALSE(quickFindMatches(ouyang, u"syw"));
    CardFolder(a).add(song);
    CardFolder(a).add(ouyang);
    // The address in the output shows which card was found, and OYNN in capitals that the query
    // ignores case.
    EXPECT_TRUE(runCli(install.appPath(), { QStringLiteral("query"), QStringLiteral("syw") })
                    .contains(QStringLiteral("syw@example.cn")));
    EXPECT_TRUE(runCli(install.appPath(), { QStringLiteral("query"), QStringLiteral("OYNN") })
                    .contains(QStringLiteral("nana@example.cn")));
}

TEST(Pinyin, SurnamesAndWordsAreReadAsNamesAreRead)
{
    // The same character is read by its place: 朴 is piao as a surname before a given name, but pu
    // in 王朴 and on its own. 重 in 王重阳 is chong, not zhong.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        { u"朴树", u"piao shu" },
        { u"覃海洋", u"qin hai yang" },
        { u"缪斯", u"miao si" },
        { u"王重阳", u"wang chong yang" },
        { u"吕布", u"lv bu" },
        { u"女娲", u"nv wa" },
        { u"欧阳修", u"ou yang xiu" },
        { u"尉迟恭", u"yu chi gong" },
        { u"单田芳", u"shan tian fang" },
        // A surname's reading belongs to the surname only.
        { u"王朴", u"wang pu" },
        { u"朴", u"pu" },
    };
    for (const auto& [name, pinyin] : cases)
        EXPECT_EQ(pinyinOfName(s(name)), s(pinyin)) << s(name).toStdString();

    // The two-character surname has to win over the one-character split, which would leave 阳修 as
    // the given name of 欧阳修.
    const std::pair<const char16_t*, const char16_t*> families[] = {
        { u"欧阳修", u"欧阳" }, { u"司马光", u"司马" }, { u"诸葛亮", u"诸葛" }, { u"上官婉儿", u"上官" },
        { u"东方不败", u"东方" }, { u"尉迟恭", u"尉迟" }, { u"皇甫嵩", u"皇甫" }, { u"公孙胜", u"公孙" },
        { u"慕容复", u"慕容" }, { u"夏侯惇", u"夏侯" }, { u"宇文化及", u"宇文" }, { u"钟离春", u"钟离" },
        { u"欧阳", u"欧" }, // no given name follows
    };
    for (const auto& [name, family] : families)
        EXPECT_EQ(familyName(s(name)), s(family)) << s(name).toStdString();
}

TEST(Pinyin, FillPinyinFillsOnlyEmptyFieldsAndCounts)
{
    test::TempInstall install;
    const QString a = install.makeFolder(QStringLiteral("a"));
    const QString b = install.makeFolder(QStringLiteral("a/b"));
    CardStore store(install.appPath());
    addCard(store, a, card(s(u"单田芳")));
    addCard(store, a, card(s(u"曾国藩"), QStringLiteral("Zeng GF")));
    addCard(store, b, card(s(u"解缙")));
    addCard(store, b, card(QStringLiteral("Mary")));
    // Of the two cards in a/b only one can be filled, since Mary has no Chinese characters. The
    // run over all folders then fills the one left in a, where Zeng GF already stands, and the
    // third run finds nothing to do.
    EXPECT_EQ(runCli(install.appPath(), { QStringLiteral("fill-pinyin"), QStringLiteral("a/b") }),
        QStringLiteral("1\n"));
    EXPECT_EQ(runCli(install.appPath(), { QStringLiteral("fill-pinyin") }), QStringLiteral("1\n"));
    EXPECT_EQ(runCli(install.appPath(), { QStringLiteral("fill-pinyin") }), QStringLiteral("0\n"));
    CardRecord got;
    got = CardFolder(a).read(1);
    EXPECT_EQ(got.text(Field::NamePinyin), QStringLiteral("shan tian fang"));
    got = CardFolder(a).read(2);
    EXPECT_EQ(got.text(Field::NamePinyin), QStringLiteral("Zeng GF"));
    got = CardFolder(b).read(1);
    EXPECT_EQ(got.text(Field::NamePinyin), QStringLiteral("xie jin"));
    got = CardFolder(b).read(2);
    // Left empty, not filled with the Latin name itself.
    EXPECT_EQ(got.text(Field::NamePinyin), QString());
}

// The search's pinyin criterion reads the stored pinyin: a card without one
// is not found by it, whatever its name reads as.
TEST(Pinyin, TheSearchsPinyinCriterionMatchesTheStoredPinyinOnly)
{
    test::TempInstall install;
    const QString a = install.makeFolder(QStringLiteral("a"));
    CardStore store(install.appPath());
    addCard(store, a, card(s(u"单田芳")));
    addCard(store, a, card(s(u"王五"), QStringLiteral("dan")));
    SearchCriteria c;
    c.pinYin = QStringLiteral("shan");
    // The first card's name reads as shan tian fang, but its pinyin field is empty.
    EXPECT_TRUE(searchCards(store, c, SearchScope::CurrentFolder, a, QDate(2024, 1, 1)).isEmpty());
    c.pinYin = QStringLiteral("dan");
    // Found by the stored dan, although 王五 reads as wang wu. The date is passed in, so the result
    // does not depend on the day of the run.
    const QList<CardEntry> found = searchCards(store, c, SearchScope::CurrentFolder, a, QDate(2024, 1, 1));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].ref.record, 2);
}

TEST(QuickFind, MatchesEveryKindOfTextCaseInsensitively)
{
    CardRecord c = card(
        s(u"张三丰"), QString(), QStringLiteral("010-6123 4567"), QStringLiteral("San.Zhang@Example.CN"));
    c.setText(Field::EnglishName, QStringLiteral("Sanfeng Zhang"));
    c.setText(Field::Nickname, s(u"太极"));
    c.setText(Field::Mobile, QStringLiteral("13900001111"));
    CardRecord stored = card(s(u"李四"), QStringLiteral("LiSi"));
    // The first card has no stored pinyin, so zhangsanf and zsf match the reading of its Chinese
    // name. 61234567 matches 6123 4567 because spaces between digits do not count. fengzh must
    // fail: it would fit only if the space in Sanfeng Zhang were dropped too.
    const struct
    {
        const char16_t* typed;
        bool first;
        bool second;
    } cases[] = {
        { u"", true, true },
        { u"三丰", true, false },
        { u"SANFENG", true, false },
        { u"太极", true, false },
        { u"zhang san", true, false },
        { u"zhangsanf", true, false },
        { u"zsf", true, false },
        { u"ZS", true, false },
        { u"61234567", true, false },
        { u"6123 45", true, false },
        { u"3900001", true, false },
        { u"example.cn", true, false },
        { u"lisi", false, true },
        { u"ls", false, true },
        { u" li ", false, true },
        { u"wang", false, false },
        { u"fengzh", false, false },
    };
    QuickFindIndex index;
    index.add(CardEntry { s(u"张三丰"), CardRef { QStringLiteral("/f/"), 1 }, true }, c);
    index.add(CardEntry { s(u"李四"), CardRef { QStringLiteral("/f/"), 2 }, false }, stored);
    // Each text is tried directly and through the index, so the two cannot drift apart. The sum of
    // the flags is the expected number of hits, 2 for the empty text.
    for (const auto& k : cases) {
        EXPECT_EQ(quickFindMatches(c, s(k.typed)), k.first) << s(k.typed).toStdString();
        EXPECT_EQ(quickFindMatches(stored, s(k.typed)), k.second) << s(k.typed).toStdString();
        EXPECT_EQ(index.find(s(k.typed)).size(), int(k.first) + int(k.second)) << s(k.typed).toStdString();
    }
}

TEST(QuickFind, IndexCoversTheFolderAndItsSubFoldersOrEveryFolder)
{
    test::TempInstall install;
    CardStore store(install.appPath());
    const QString a = install.makeFolder(QStringLiteral("a"));
    const QString ab = install.makeFolder(QStringLiteral("a/b"));
    const QString c = install.makeFolder(QStringLiteral("c"));
    addCard(store, store.cardsPath(), card(s(u"张根")));
    addCard(store, a, card(s(u"张甲")));
    addCard(store, ab, card(s(u"张乙")));
    addCard(store, c, card(s(u"张丙")));
    QuickFindIndex index;
    index.build(folderAndBelow(a));
    QStringList names;
    for (const CardEntry& e : index.find(QStringLiteral("zh")))
        names << e.text;
    // Both names begin with zhang, so only the range of folders limits the result. The folder's
    // own card comes before that of its subfolder.
    EXPECT_EQ(names, (QStringList { s(u"张甲"), s(u"张乙") }));
    // A new build replaces the old contents: 4 cards are found afterwards, not 2 + 4.
    index.build(allCardFolders(store));
    EXPECT_EQ(index.find(s(u"张")).size(), 4);
    // zb is zhang bing, the card in c, which the first build did not cover.
    EXPECT_EQ(index.find(QStringLiteral("zb")).size(), 1);
}

TEST(Query, ListsAddressesInMuttsFormat)
{
    test::TempInstall install;
    CardStore store(install.appPath());
    const QString a = install.makeFolder(s(u"朋友/同学"));
    CardRecord two = card(s(u"单田芳"), QString(), QString(), QStringLiteral("work@radio.cn"));
    two.setText(Field::Email, QStringLiteral("home@radio.cn"), 3);
    addCard(store, a, two);
    addCard(store, a, card(s(u"王五"), QString(), QString(), QStringLiteral("wang@x.cn")));
    addCard(store, a, card(s(u"沈一"), QString(), QString(), QString()));
    int code = -1;
    // One line per address, not per card, with tabs between address, name and folder. The count
    // stands on a line of its own because mutt takes the first line of a query's output as a
    // message.
    EXPECT_EQ(runCli(install.appPath(), { QStringLiteral("query"), QStringLiteral("stf") }, &code),
        s(u"Velmora：2 个地址\nhome@radio.cn\t单田芳\t朋友\\同学\nwork@radio.cn\t单田芳\t朋友\\同学\n"));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(runCli(install.appPath(), { QStringLiteral("query"), QStringLiteral("WANG@") }),
        s(u"Velmora：1 个地址\nwang@x.cn\t王五\t朋友\\同学\n"));
    // 沈一 matches by its pinyin but has no address, so nothing is listed and the exit code is 1.
    EXPECT_EQ(runCli(install.appPath(), { QStringLiteral("query"), QStringLiteral("shen") }, &code),
        s(u"Velmora：0 个地址\n"));
    EXPECT_EQ(code, 1);
}

TEST(Query, TelephoneNumbersAreComparedByTheirDigits)
{
    CardRecord c = card(s(u"王五"), QString(), QStringLiteral("010-6123 4567"), QStringLiteral("wang@x.cn"));
    c.setText(Field::Mobile, QStringLiteral("13800138000"));
    // When only digits and telephone punctuation are typed, both sides are reduced to digits, so
    // 138-0013-8000 is sought as 13800138000. Letters in the text turn this off.
    const std::pair<const char16_t*, bool> cases[] = {
        { u"138 0013", true }, { u"138-0013-8000", true }, { u"+(138) 0013", true }, { u"6123-4567", true },
        { u"01061234567", true }, { u"138 0014", false },
        { u"wang 138", false }, // words and digits: as typed
    };
    for (const auto& [typed, found] : cases)
        EXPECT_EQ(quickFindMatches(c, typed), found) << s(typed).toStdString();

    test::TempInstall install;
    const QString a = install.makeFolder(QStringLiteral("a"));
    CardFolder(a).add(c);
    EXPECT_EQ(runCli(install.appPath(), { QStringLiteral("query"), QStringLiteral("138 0013") }),
        s(u"Velmora：1 个地址\nwang@x.cn\t王五\ta\n"));
    QuickFindIndex index;
    index.build({ a });
    // The index has to follow the same digit rule as the direct match above.
    EXPECT_EQ(index.find(u"138 0013").size(), 1);
}
