/*
 * Tests the card search from its smallest parts up to whole stores: the loose character match, the
 * age helpers, the matcher on single cards and the search over folders. The store tests run twice,
 * with the search cache off and on, and go through found(), which in the second case searches once
 * to fill the cache and once to read it. Single cards are likewise matched in two layouts, as a
 * record and as the cache packs them. The cache directory is a static setting, so the fixture sets
 * it before each test and resets it afterwards.
 */
#include "search/cardsearch.h"
#include "search/searchcache.h"
#include "tests/search/searchfixture.h"
#include "tests/support/slotmap.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;
using velmora::test::SearchStore;

namespace {

// "!" to "~": the capitals and the characters around them, across eight-byte boundaries.
QString printableAscii()
{
    QString out;
    // Runs from 0x21 to 0x7E, which makes 94 characters; the space below and the delete character
    // above are left out.
    for (char16_t c = 0x21; c < 0x7F; ++c)
        out += QChar(c);
    return out;
}

// The criterion may be longer than the candidate's own stock of characters: 张张 is found in 张三
// because both its characters are met by the one 张.
struct FuzzyCase
{
    const char16_t* candidate;
    const char16_t* criterion;
    bool expected;
};

TEST(ContainsEveryCharacter, EveryCharacterSomewhereOrderAndRepetitionIgnored)
{
    // An empty criterion asks for nothing and so matches anything, even an empty candidate, while
    // an empty candidate fails as soon as one character is asked for. U+20000 and U+20001 share
    // their first surrogate, D840, so finding that half is not enough for a match.
    const FuzzyCase cases[] = {
        { u"zhangsan", u"zs", true }, { u"suzhen", u"zs", true }, { u"suzhen", u"sz", true },
        { u"lisi", u"zs", false }, { u"张三", u"张张", true }, { u"张三", u"张李", false },
        { u"北京", u"京北", true }, { u"anything", u"", true }, { u"", u"", true }, { u"", u"a", false },
        { u"Zhang", u"z", false }, // exact: case is the callers' business
        { u"a\U00020000b", u"\U00020000", true },
        { u"a\U00020001b", u"\U00020000", false }, // a surrogate pair is one character
    };
    for (const auto& c : cases)
        EXPECT_EQ(containsEveryCharacter(QStringView(c.candidate), QStringView(c.criterion)), c.expected)
            << QString::fromUtf16(c.candidate).toStdString() << " / "
            << QString::fromUtf16(c.criterion).toStdString();
}

// A key that passes comes back unchanged and any other comes back as 0, so a minus sign or a
// letter gives 0. Code 8 is the backspace.
TEST(AgeKeyFilter, PassesDigitsAndBackspaceOnly)
{
    for (int k = 0; k < 256; ++k) {
        const bool passes = k == 8 || (k >= '0' && k <= '9');
        EXPECT_EQ(ageKeyFilter(k), passes ? k : 0) << k;
    }
}

TEST(AgeBound, LeadingDigitsAsTyped)
{
    // The second argument is the answer for a blank text, hence 200 here and 0 for two spaces.
    // Typed numbers are trimmed but not capped at a likely age: 300 stays 300.
    EXPECT_EQ(ageBound(QString(), 200), 200);
    EXPECT_EQ(ageBound(QStringLiteral("  "), 0), 0);
    EXPECT_EQ(ageBound(QStringLiteral(" 30 "), 0), 30);
    EXPECT_EQ(ageBound(QStringLiteral("300"), 0), 300);
    // Twenty digits do not fit an int; the bound stops at the largest int and does not wrap round
    // to a small or negative age.
    EXPECT_EQ(ageBound(QStringLiteral("99999999999999999999"), 0), INT_MAX);
}

// Matches as "relation:record" in list order.
QStringList foundOnce(SearchStore& s, const SearchCriteria& c, SearchScope scope, const QString& folder)
{
    QStringList out;
    // The folder is shown as its relation, which is empty for the Cards directory itself, so a
    // card there reads ":1".
    for (const CardEntry& e : searchCards(s.store, c, scope, folder, s.today))
        out << s.relation(e.ref.folder) + u':' + QString::number(e.ref.record);
    return out;
}

// Matches as "relation:record" in list order. With the search cache on, the
// card files are made old enough to be cached, the search runs once to write
// the cache and again to answer from it; both answers must agree.
QStringList found(SearchStore& s, const SearchCriteria& c, SearchScope scope = SearchScope::AllFolders,
    const QString& folder = {})
{
    // An empty directory means the cache is off, and one plain search is all there is to check.
    if (SearchCache::directory().isEmpty())
        return foundOnce(s, c, scope, folder);
    // Has to come before the first search: files written a moment ago are not cached, and both
    // searches would then read the folders.
    test::ageCardFiles(s.install.cardsPath());
    const QStringList first = foundOnce(s, c, scope, folder);
    const QStringList cached = foundOnce(s, c, scope, folder);
    EXPECT_EQ(first, cached);
    return cached;
}

// A row starts from blank criteria and sets just the conditions it is about, so what it leaves
// alone keeps its default.
struct CriteriaCase
{
    const char* what;
    std::function<void(SearchCriteria&)> set;
    QStringList expected;
};

// Every search case runs without and with the search cache.
class SearchCardsTest : public ::testing::TestWithParam<bool>
{
protected:
    // The temporary directory is a member and so exists before SetUp runs. An empty name turns the
    // cache off for the other half of the runs.
    void SetUp() override { SearchCache::setDirectory(GetParam() ? cache.path() : QString()); }
    void TearDown() override { SearchCache::resetDirectory(); }
    // A new one for each test, so no test is answered from a cache file that another test wrote.
    QTemporaryDir cache;
    SearchStore s;
};
// The name function makes the two runs readable in the test output, as Cached and Uncached in
// place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(SearchCache, SearchCardsTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Cached" : "Uncached"; });

TEST_P(SearchCardsTest, EachConditionAlone)
{
    // Cards are named by folder and record number. The one called old is the card aged 220, which
    // turns up in this table only when the high bound is typed as 300.
    const QString zhang = QStringLiteral("朋友:1"), su = QStringLiteral("朋友:2"),
                  li = QStringLiteral("朋友\\同学:1"), tom = QStringLiteral("同事:1"),
                  old = QStringLiteral("同事:3");
    const CriteriaCase cases[] = {
        // Walk order: the top folders together, then the folders inside them.
        { "nothing typed: all but the card aged 220, the later year and the Cards directory's own",
            [](auto&) {}, { zhang, su, tom, li } },
        { "pinyin letters in any order", [](auto& c) { c.pinYin = QStringLiteral("sz"); }, { zhang, su } },
        { "pinyin in upper case", [](auto& c) { c.pinYin = QStringLiteral(" ZS "); }, { zhang, su } },
        { "a name character twice", [](auto& c) { c.name = QStringLiteral("张张"); }, { zhang } },
        { "telephone across two joined numbers", [](auto& c) { c.tele = QStringLiteral("12345678"); },
            { zhang } },
        { "the mobile number is not searched", [](auto& c) { c.tele = QStringLiteral("13900000000"); }, {} },
        { "the pager number is not searched", [](auto& c) { c.tele = QStringLiteral("77777"); }, {} },
        { "company telephone element 9", [](auto& c) { c.tele = QStringLiteral("ext-A"); }, { li } },
        { "telephone is case-sensitive", [](auto& c) { c.tele = QStringLiteral("EXT-a"); }, {} },
        { "fax as typed", [](auto& c) { c.fax = QStringLiteral("ABC"); }, { su } },
        { "fax is case-sensitive", [](auto& c) { c.fax = QStringLiteral("abc"); }, {} },
        { "private fax", [](auto& c) { c.fax = QStringLiteral("020-5"); }, { tom } },
        { "e-mail in upper case", [](auto& c) { c.mail = QStringLiteral("ZHANG@EXAMPLE"); }, { zhang } },
        { "e-mail in lower case", [](auto& c) { c.mail = QStringLiteral("zhang@example"); }, { zhang } },
        { "company e-mail", [](auto& c) { c.mail = QStringLiteral("CORP"); }, { li } },
        { "e-mail is a substring, not a loose match", [](auto& c) { c.mail = QStringLiteral("gnahz"); }, {} },
        { "address over letter and company letter", [](auto& c) { c.address = QStringLiteral("区京"); },
            { su } },
        { "note", [](auto& c) { c.note = QStringLiteral("学老"); }, { li } },
        { "nickname lower-cased", [](auto& c) { c.webName = QStringLiteral("XS"); }, { li } },
        { "english name", [](auto& c) { c.eName = QStringLiteral("IS L"); }, { li } },
        { "english name only", [](auto& c) { c.eName = QStringLiteral("mot"); }, { tom } },
        { "men", [](auto& c) { c.sex = QStringLiteral("男"); }, { zhang, li } },
        { "women", [](auto& c) { c.sex = QStringLiteral("女"); }, { su, tom } },
        { "the empty sex item", [](auto& c) { c.sex = QString(); }, { zhang, su, tom, li } },
        { "age 20 to 30 keeps the cards without a date",
            [](auto& c) {
                // 李四's card, li, is found from 20 but lost from 21 in the next row, so that age is
                // exactly 20 and the low bound is inclusive.
                c.ageFrom = QStringLiteral("20");
                c.ageTo = QStringLiteral("30");
            },
            { zhang, su, tom, li } },
        { "age 21 to 30",
            [](auto& c) {
                // su and tom stay although neither has a birthday: a card without one counts as
                // being as old as the low bound, here 21.
                c.ageFrom = QStringLiteral("21");
                c.ageTo = QStringLiteral("30");
            },
            { zhang, su, tom } },
        { "age 30 to 20 takes nobody, no birthday included",
            [](auto& c) {
                // Cards without a birthday take the low bound's age, 30, and that is above the
                // high bound of 20, so they drop out as well.
                c.ageFrom = QStringLiteral("30");
                c.ageTo = QStringLiteral("20");
            },
            {} },
        { "up to 5: only those without a date", [](auto& c) { c.ageTo = QStringLiteral("5"); }, { su, tom } },
        { "a high bound above 255 is taken as typed", [](auto& c) { c.ageTo = QStringLiteral("300"); },
            { zhang, su, tom, old, li } },
        { "two conditions at once",
            [](auto& c) {
                // The conditions narrow each other: the letters alone give zhang and su, the sex
                // alone gives su and tom, and su is what both share.
                c.pinYin = QStringLiteral("zs");
                c.sex = QStringLiteral("女");
            },
            { su } },
    };
    for (const auto& c : cases) {
        // New for each row, so that no condition carries over to the next.
        SearchCriteria criteria;
        c.set(criteria);
        EXPECT_EQ(found(s, criteria), c.expected) << c.what;
    }
}

TEST_P(SearchCardsTest, EntryTextIsTheNameAloneWithFolderAndNumber)
{
    SearchCriteria c;
    c.sex = QStringLiteral("女");
    const QList<CardEntry> entries = searchCards(s.store, c, SearchScope::AllFolders, {}, s.today);
    // Stops the test here if the count is off, because the lines below index the list.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0], (CardEntry { QStringLiteral("苏珍"), CardRef { s.friends, 2 }, false }));
    // No fall-back to the English name.
    EXPECT_EQ(entries[1], (CardEntry { QString(), CardRef { s.colleagues, 1 }, false }));
    // The trailing separator lets a file name be added straight to the folder's path.
    EXPECT_TRUE(entries[1].ref.folder.endsWith(Sep));
}

TEST_P(SearchCardsTest, CurrentFolderOnly)
{
    SearchCriteria all;
    // Raises the high bound above 220 so that the old card, 同事:3, is listed too.
    all.ageTo = QStringLiteral("255");
    // The search stays in the one folder. The Cards directory shows this best: it gives its own
    // single card although the folders inside it hold more.
    EXPECT_EQ(found(s, all, SearchScope::CurrentFolder, s.colleagues),
        (QStringList { QStringLiteral("同事:1"), QStringLiteral("同事:3") }));
    // The Cards directory itself as the current folder.
    EXPECT_EQ(found(s, all, SearchScope::CurrentFolder, s.install.cardsPath()),
        QStringList { QStringLiteral(":1") });
    EXPECT_TRUE(found(s, all, SearchScope::CurrentFolder, s.empty).isEmpty());
}

TEST_P(SearchCardsTest, EmptyOrMissingCurrentFolderFindsNothingAndCreatesNothing)
{
    // An empty folder name joined with a file name would point into the working directory. Setting
    // that to the installation gives the check for a stray card.Spc a known place to look.
    QDir::setCurrent(s.install.appPath());
    EXPECT_TRUE(found(s, {}, SearchScope::CurrentFolder, QString()).isEmpty());
    EXPECT_TRUE(found(s, {}, SearchScope::CurrentFolder, QStringLiteral("  ")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(s.install.appPath() + QStringLiteral("card.Spc")));
    // A folder that does not exist is searched like an empty one, and searching it must not bring
    // it into being.
    EXPECT_TRUE(
        found(s, {}, SearchScope::CurrentFolder, s.install.cardsPath() + QStringLiteral("gone/")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(s.install.cardsPath() + QStringLiteral("gone")));
}

TEST_P(SearchCardsTest, SlotPastTheRecordFileIsAnEmptyCard)
{
    // A slot in use past the end of the record file reads as an empty card.
    ASSERT_TRUE(test::setSlot(s.colleagues, 9));
    SearchCriteria c;
    c.ageTo = QStringLiteral("255");
    // The empty card has no birthday, so the age bounds let it through and it is listed under its
    // slot number. Slots not in use, such as 2, stay out.
    const QStringList r = found(s, c, SearchScope::CurrentFolder, s.colleagues);
    EXPECT_EQ(
        r, (QStringList { QStringLiteral("同事:1"), QStringLiteral("同事:3"), QStringLiteral("同事:9") }));
}

} // namespace

namespace {

// A card laid out as the search cache keeps it: each element's visible bytes
// one after another, and where each ends.
struct CachedForm
{
    explicit CachedForm(const CardRecord& record)
    {
        const SearchedCard from(record);
        for (int i = 0; i < SearchedCard::Elements; ++i) {
            data.append(from.element(i).toByteArray());
            // The end is the running total, so an element starts where the one before it stopped.
            // Elements "ab", "" and "c" give the ends 2, 2 and 3; an empty element repeats the end
            // before it. All elements together have to fit into 16 bits.
            const quint16 end = quint16(data.size());
            ends.append(reinterpret_cast<const char*>(&end), 2);
        }
        // Done after the last append, since an array that grows may move its bytes and leave an
        // earlier pointer pointing at nothing.
        card.point(data.constData(), ends.constData());
    }
    // Kept beside the card because it is handed raw pointers into both arrays; neither may change
    // while the card is in use.
    QByteArray data, ends;
    SearchedCard card;
};

// Fields that are plain ASCII are tested on their bytes, others decoded; both give the same answers.
TEST(CardMatcher, AsciiAndDecodedFieldsAlike)
{
    struct Case
    {
        const char* what;
        std::function<void(CardRecord&)> card;
        std::function<void(SearchCriteria&)> criteria;
        bool expected;
    };
    // Several rows sit on the edges of lower-casing ASCII by setting bit 0x20. That is right for A
    // to Z, but it would also turn [ (0x5B) into {, @ (0x40) into ` and the control byte 0x14 into
    // the digit 4. The rows of 18 and 20 bytes put a capital at the eighth byte and a match on the
    // last one, so that text handled eight bytes at a time is tested across and behind a block.
    const Case cases[] = {
        { "telephone with a Chinese extension",
            [](auto& c) { c.setText(Field::Phone, QStringLiteral("010-1234转5"), 3); },
            [](auto& s) { s.tele = QStringLiteral("4转5"); }, true },
        { "digits in a decoded telephone text",
            [](auto& c) { c.setText(Field::Phone, QStringLiteral("010-1234转5"), 3); },
            [](auto& s) { s.tele = QStringLiteral("1234"); }, true },
        { "a Chinese criterion against ASCII numbers",
            [](auto& c) { c.setText(Field::Phone, QStringLiteral("0101234"), 0); },
            [](auto& s) { s.tele = QStringLiteral("转"); }, false },
        { "telephone joined after element 4 with company element 0",
            [](auto& c) {
                // The numbers are joined without a gap in element order: 转12 and 34 read as 转1234,
                // which holds 1234 although neither number does.
                c.setText(Field::Phone, QStringLiteral("转12"), 4);
                c.setText(Field::CompanyPhone, QStringLiteral("34"), 0);
            },
            [](auto& s) { s.tele = QStringLiteral("1234"); }, true },
        { "a space inside a fax criterion", [](auto& c) { c.setText(Field::Fax, QStringLiteral("020 555")); },
            [](auto& s) { s.fax = QStringLiteral("0 5"); }, true },
        { "Chinese in an e-mail address",
            [](auto& c) { c.setText(Field::CompanyEmail, QStringLiteral("李@例子.CN"), 1); },
            [](auto& s) { s.mail = QStringLiteral("@例子.cn"); }, true },
        { "every ASCII character of an address, only letters lower-cased",
            [](auto& c) { c.setText(Field::Email, printableAscii()); },
            [](auto& s) { s.mail = printableAscii(); }, true },
        { "the characters beside the capitals are not letters",
            [](auto& c) { c.setText(Field::Email, QStringLiteral("abcdefgh@[\\]^_`xyz")); },
            [](auto& s) { s.mail = QStringLiteral("@{|}~_`"); }, false },
        { "full-width capitals lower-cased on both sides",
            [](auto& c) { c.setText(Field::Email, QStringLiteral("ＡＢ@x")); },
            [](auto& s) { s.mail = QStringLiteral("ａＢ"); }, true },
        { "ASCII name, Chinese criterion", [](auto& c) { c.setText(Field::Name, QStringLiteral("Tom")); },
            [](auto& s) { s.name = QStringLiteral("汤"); }, false },
        { "mixed name", [](auto& c) { c.setText(Field::Name, QStringLiteral("汤姆Tom")); },
            [](auto& s) { s.name = QStringLiteral("MT汤"); }, true },
        { "pinyin in mixed case", [](auto& c) { c.setText(Field::NamePinyin, QStringLiteral("ZhangSan")); },
            [](auto& s) { s.pinYin = QStringLiteral("sZ"); }, true },
        { "a pinyin criterion against a card without pinyin",
            [](auto& c) { c.setText(Field::Name, QStringLiteral("王五")); },
            [](auto& s) { s.pinYin = QStringLiteral("w"); }, false },
        { "address over an ASCII and a Chinese field",
            [](auto& c) {
                // The address fields are pooled for the loose match. The r and the 5 come from the
                // first and 京 from the second; neither field has all three.
                c.setText(Field::MailingAddress, QStringLiteral("Room 5"));
                c.setText(Field::CompanyMailingAddress, QStringLiteral("北京"));
            },
            [](auto& s) { s.address = QStringLiteral("r京5"); }, true },
        { "ASCII addresses", [](auto& c) { c.setText(Field::CompanyAddress, QStringLiteral("Main St")); },
            [](auto& s) { s.address = QStringLiteral("TSM"); }, true },
        { "ASCII addresses miss",
            [](auto& c) { c.setText(Field::CompanyAddress, QStringLiteral("Main St")); },
            [](auto& s) { s.address = QStringLiteral("x"); }, false },
        { "undecodable bytes do not match a letter", [](auto& c) { c.bytes()[0] = char(0xFF); },
            [](auto& s) { s.name = QStringLiteral("a"); }, false },
        { "e-mail found across its two fields",
            [](auto& c) {
                // Joined, the two addresses read a@BCd, and lower-cased they hold @bc across the
                // seam.
                c.setText(Field::Email, QStringLiteral("a@B"), 0);
                c.setText(Field::CompanyEmail, QStringLiteral("Cd"), 0);
            },
            [](auto& s) { s.mail = QStringLiteral("@bc"); }, true },
        { "an e-mail criterion longer than the addresses",
            [](auto& c) { c.setText(Field::Email, QStringLiteral("ab")); },
            [](auto& s) { s.mail = QStringLiteral("abc"); }, false },
        { "a capital as the eighth byte, then the next eight",
            [](auto& c) { c.setText(Field::Email, QStringLiteral("0123456Q89abcdeFgh")); },
            [](auto& s) { s.mail = QStringLiteral("q89abcdef"); }, true },
        { "the criterion ending on the last byte",
            [](auto& c) { c.setText(Field::Email, QStringLiteral("0123456789ABCDEFGHiJ")); },
            [](auto& s) { s.mail = QStringLiteral("hij"); }, true },
        { "a control byte is no capital of a digit",
            [](auto& c) { c.setText(Field::Email, QStringLiteral("\x14")); },
            [](auto& s) { s.mail = QStringLiteral("4"); }, false },
    };
    for (const auto& c : cases) {
        // Starts blank, so a row's card has just the fields it sets. The card named 王五 therefore
        // has no pinyin, and the letter w misses: the matcher does not work pinyin out from the
        // name.
        CardRecord card;
        c.card(card);
        SearchCriteria criteria;
        c.criteria(criteria);
        EXPECT_EQ(CardMatcher(criteria, QDate(2020, 6, 1)).matches(card), c.expected) << c.what;
        // The same card as the search cache holds it: its elements back to back.
        const CachedForm cached(card);
        // A new matcher, so that this answer cannot come from anything the first one kept.
        EXPECT_EQ(CardMatcher(criteria, QDate(2020, 6, 1)).matches(cached.card), c.expected)
            << c.what << " (from the cache)";
    }
}

TEST(CardMatcher, RemembersBirthdaysByTheirBytesOnly)
{
    SearchCriteria c;
    c.ageFrom = QStringLiteral("30");
    c.ageTo = QStringLiteral("30");
    // One matcher for all the calls below, since what it remembers from card to card is being
    // tested.
    const CardMatcher m(c, QDate(2020, 6, 1));
    CardRecord a, b, none;
    a.setText(Field::Birthday, QStringLiteral("1990-01-01"));
    b.setText(Field::Birthday, QStringLiteral("1991-01-01"));
    // On 1 June 2020 the first birthday gives age 30 and the second 29, so with both bounds at 30
    // just the first passes. The second round asks again once all three cards have been seen; an
    // answer remembered for the wrong birthday would show there.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(m.matches(a));
        EXPECT_FALSE(m.matches(b));
        EXPECT_TRUE(m.matches(none)); // counts as the low bound's age
    }
}

} // namespace
