/*
 * Turns Chinese names into pinyin without tones, and finds a name's family name and the initials
 * of pinyin. A name passes through two ICU transliterators, and readings from a resource table
 * then replace ICU's where characters and words pair up. One shared object, built at first need,
 * holds the transliterators, the table and a cache of results, with a mutex around each reading.
 * The double surnames it gathers while being built decide how much of a name familyName takes.
 * Initials need no ICU: each word is split against a fixed list of syllables.
 */
#include "search/pinyin.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace velmora {

namespace {

icu::UnicodeString toIcu(QStringView s)
{
    // The length goes along because a view need not end in a NUL. ICU copies the units, so the
    // result outlives the view.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size()));
}

QString fromIcu(const icu::UnicodeString& s)
{
    // ICU's buffer need not end in a NUL either, hence the explicit length; QString makes its own
    // copy.
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

std::unique_ptr<icu::Transliterator> makeTransliterator(const char16_t* id)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(
        icu::Transliterator::createInstance(toIcu(id), UTRANS_FORWARD, status));
    // A null result stands for failure. pinyin() checks both transliterators for it before calling
    // read(), which uses them unchecked.
    if (U_FAILURE(status))
        t.reset();
    return t;
}

qsizetype charLength(QStringView s, qsizetype i)
{
    // A surrogate without its partner counts as one character, so a caller stepping by this length
    // always moves on and stays inside the text.
    return s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
}

// The name's characters, a surrogate pair as one.
QStringList charactersOf(QStringView s)
{
    QStringList out;
    for (qsizetype i = 0; i < s.size();) {
        const qsizetype n = charLength(s, i);
        out << s.mid(i, n).toString();
        i += n;
    }
    return out;
}

// The readings of data/names/surnames.tsv.
struct NameReadings
{
    QHash<QString, QStringList> compound; // 欧阳 -> ou, yang
    QHash<QString, QString> surname; // 朴 -> piao
    QHash<QString, QStringList> given; // 重阳 -> chong, yang
    // The most characters in any key of given; read() tries no longer piece. It stays 0 when there
    // are no such rows, and the word search is then skipped.
    qsizetype longestGiven = 0;

    NameReadings()
    {
        // If the resource cannot be opened the three tables stay empty and names keep ICU's
        // readings.
        QFile f(QStringLiteral(":/velmora/names/surnames.tsv"));
        if (!f.open(QIODevice::ReadOnly))
            return;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            // A row is kind, characters and readings, parted by tabs, with a space between
            // readings: given, 重阳, "chong yang".
            const QStringList parts = line.split(u'\t');
            if (parts.size() != 3)
                continue;
            const QStringList words = parts[2].split(u' ', Qt::SkipEmptyParts);
            const qsizetype chars = charactersOf(parts[1]).size();
            // One reading per character is required, since read() copies them by position: two
            // characters with three readings would not line up, so the row is skipped.
            if (words.size() != chars)
                continue;
            if (parts[0] == u"compound" && chars == 2)
                compound.insert(parts[1], words);
            else if (parts[0] == u"surname" && chars == 1)
                surname.insert(parts[1], words[0]);
            else if (parts[0] == u"given" && chars >= 2) {
                given.insert(parts[1], words);
                longestGiven = std::max(longestGiven, chars);
            }
        }
    }
};

// One transliterator for the run: building it reads ICU's rule data, which
// takes longer than transliterating many names.
class NameTransliterator
{
public:
    NameTransliterator()
        : m_names(makeTransliterator(u"Han-Latin/Names"))
        , m_ascii(makeTransliterator(u"Latin-ASCII"))
    {
        // ICU's double-character surnames are the two-character contexts of
        // its surname rules, "{令}' '?狐 > líng"; the table adds the others.
        if (m_names) {
            icu::UnicodeString rules;
            // False keeps ICU from escaping characters in the rule text; the pattern below looks
            // for the Han characters themselves.
            m_names->toRules(rules, false);
            static const QRegularExpression pair(QStringLiteral("\\{(\\p{Han})\\}' '\\?(\\p{Han})"));
            auto it = pair.globalMatch(fromIcu(rules));
            while (it.hasNext()) {
                const auto m = it.next();
                m_doubleSurnames.insert(m.captured(1) + m.captured(2));
            }
        }
        for (auto it = m_readings.compound.cbegin(); it != m_readings.compound.cend(); ++it)
            m_doubleSurnames.insert(it.key());
    }

    // The lock is held for the whole reading, not just the cache lookup, so one thread at a time
    // uses the transliterators and the cache.
    QString pinyin(QStringView name)
    {
        const QString key = name.toString();
        QMutexLocker lock(&m_mutex);
        auto found = m_cache.constFind(key);
        if (found != m_cache.constEnd())
            return *found;
        // An empty result, as when a transliterator could not be made, is cached like any other.
        QString out = m_names && m_ascii && hasHan(name) ? read(key) : QString();
        // Names repeat across folders; a run rarely sees more than a few
        // hundred thousand distinct ones.
        if (m_cache.size() > 500000)
            m_cache.clear();
        m_cache.insert(key, out);
        return out;
    }

    bool isDoubleSurname(QStringView two) const { return m_doubleSurnames.contains(two.toString()); }

private:
    // ICU's reading, with the table's surname and word readings in place of
    // its own where every character of the name is Han (one word each).
    QString read(const QString& name)
    {
        icu::UnicodeString s = toIcu(name);
        m_names->transliterate(s);
        // Lower case comes first because the loop below knows only the small forms of ü.
        QString marked = fromIcu(s).toLower();
        // ü as users type it; the ASCII step would make it u.
        for (QChar& c : marked)
            if (QStringView(u"üǖǘǚǜ").contains(c))
                c = u'v';
        icu::UnicodeString a = toIcu(marked);
        m_ascii->transliterate(a);
        QStringList words = fromIcu(a).simplified().split(u' ', Qt::SkipEmptyParts);
        const QStringList chars = charactersOf(name);
        const bool allHan
            = std::all_of(chars.cbegin(), chars.cend(), [](const QString& c) { return hasHan(c); });
        // Only with equal counts does words[i] belong to chars[i]. A name with a Latin letter or a
        // dot in it skips the tables and keeps ICU's words.
        if (allHan && words.size() == chars.size()) {
            // The index where the given name starts: 1 after a single surname, 2 after a compound
            // one. For 欧阳重阳 the compound row sets words 0 and 1 to ou and yang, and the search
            // from 2 then finds 重阳 and sets chong and yang.
            qsizetype given = 1;
            // A name of just two characters is taken as a single surname and a given name, even if
            // the pair is in the compound table.
            if (chars.size() > 2) {
                if (const auto c = m_readings.compound.constFind(chars[0] + chars[1]);
                    c != m_readings.compound.cend()) {
                    words[0] = (*c)[0];
                    words[1] = (*c)[1];
                    given = 2;
                }
            }
            if (given == 1 && chars.size() > 1)
                if (const auto one = m_readings.surname.constFind(chars[0]); one != m_readings.surname.cend())
                    words[0] = *one;
            // The given name's words, longest first.
            for (qsizetype i = given; i < chars.size(); ++i) {
                for (qsizetype len = std::min(m_readings.longestGiven, chars.size() - i); len >= 2; --len) {
                    const auto w = m_readings.given.constFind(chars.mid(i, len).join(QString()));
                    if (w == m_readings.given.cend())
                        continue;
                    for (qsizetype k = 0; k < len; ++k)
                        words[i + k] = (*w)[k];
                    // With the outer loop's own step this lands just after the word, so matches
                    // never overlap: from i = 2 with len = 2 the next i is 4.
                    i += len - 1;
                    break;
                }
            }
        }
        return words.join(u' ');
    }

    std::unique_ptr<icu::Transliterator> m_names;
    std::unique_ptr<icu::Transliterator> m_ascii;
    NameReadings m_readings;
    // Filled in the constructor and only read afterwards, which is why isDoubleSurname() takes no
    // lock.
    QSet<QString> m_doubleSurnames;
    QHash<QString, QString> m_cache;
    QMutex m_mutex;
};

NameTransliterator& transliterator()
{
    // Built on the first call, so a run that never needs a Han name read does not pay for it. C++
    // makes this first construction safe between threads.
    static NameTransliterator t;
    return t;
}

} // namespace

bool hasHan(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // Han characters beyond the basic plane come as a pair, and neither half alone has the Han
        // script: U+20000 is D840 DC00. The extra step passes over the second half.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (QChar::script(c) == QChar::Script_Han)
            return true;
    }
    return false;
}

QString pinyinOfName(QStringView name)
{
    const QString n = trimSpaces(name);
    // Names without Han leave here, before the transliterators are built or the cache gets an
    // entry.
    if (n.isEmpty() || !hasHan(n))
        return {};
    return transliterator().pinyin(n);
}

namespace {

// Every syllable of Mandarin as pinyin is written without tones, ü as v or ü.
const QSet<QString>& syllables()
{
    static const QSet<QString> all = [] {
        QSet<QString> out;
        const QString list
            = QStringLiteral("a ai an ang ao ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo "
                             "bu ca cai can cang cao "
                             "ce cen ceng cha chai chan chang chao che chen cheng chi chong chou chu chua "
                             "chuai chuan chuang chui "
                             "chun chuo ci cong cou cu cuan cui cun cuo da dai dan dang dao de dei den deng "
                             "di dia dian diao die "
                             "ding diu dong dou du duan dui dun duo e ei en eng er fa fan fang fei fen feng "
                             "fo fou fu ga gai gan "
                             "gang gao ge gei gen geng gong gou gu gua guai guan guang gui gun guo ha hai "
                             "han hang hao he hei hen "
                             "heng hong hou hu hua huai huan huang hui hun huo ji jia jian jiang jiao jie "
                             "jin jing jiong jiu ju "
                             "juan jue jun ka kai kan kang kao ke kei ken keng kong kou ku kua kuai kuan "
                             "kuang kui kun kuo la lai "
                             "lan lang lao le lei leng li lia lian liang liao lie lin ling liu lo long lou "
                             "lu luan lun luo lv lve "
                             "lue lü lüe ma mai man mang mao me mei men meng mi mian miao mie min ming miu "
                             "mo mou mu na nai nan "
                             "nang nao ne nei nen neng ni nian niang niao nie nin ning niu nong nou nu nuan "
                             "nuo nv nve nue nü nüe "
                             "o ou pa pai pan pang pao pei pen peng pi pian piao pie pin ping po pou pu qi "
                             "qia qian qiang qiao qie "
                             "qin qing qiong qiu qu quan que qun ran rang rao re ren reng ri rong rou ru rua "
                             "ruan rui run ruo sa "
                             "sai san sang sao se sen seng sha shai shan shang shao she shei shen sheng shi "
                             "shou shu shua shuai "
                             "shuan shuang shui shun shuo si song sou su suan sui sun suo ta tai tan tang "
                             "tao te teng ti tian tiao "
                             "tie ting tong tou tu tuan tui tun tuo wa wai wan wang wei wen weng wo wu xi "
                             "xia xian xiang xiao xie "
                             "xin xing xiong xiu xu xuan xue xun ya yan yang yao ye yi yin ying yo yong you "
                             "yu yuan yue yun za zai "
                             "zan zang zao ze zei zen zeng zha zhai zhan zhang zhao zhe zhei zhen zheng zhi "
                             "zhong zhou zhu zhua "
                             "zhuai zhuan zhuang zhui zhun zhuo zi zong zou zu zuan zui zun zuo");
        for (const QString& one : list.split(u' '))
            out.insert(one);
        return out;
    }();
    return all;
}

// Where the syllables of a pinyin word begin ("ouyang": 0, 2): the fewest
// syllables that make the word, the longer first syllable on a tie; only
// the word's start when it is no pinyin. As pinyin is written, no syllable
// but the first begins with a, o or e (that takes an apostrophe: xi'an).
bool isOpening(QChar c)
{
    // Small letters only; syllableStarts() lower-cases its word before asking.
    return c == u'a' || c == u'o' || c == u'e';
}

QList<qsizetype> syllableStarts(QStringView word)
{
    const QString w = word.toString().toLower();
    const qsizetype n = w.size();
    constexpr qsizetype Longest = 6; // "zhuang"
    // Marks a place from which the rest cannot be split. It is tested before 1 is added, which
    // would overflow.
    constexpr int None = INT_MAX;
    // fewest[i]: the fewest syllables that make w from i on; next[i]: where the next one begins.
    QList<int> fewest(n + 1, None);
    QList<qsizetype> next(n + 1, n);
    // Nothing is left at the end, so it takes no syllables; every split is counted back from here.
    fewest[n] = 0;
    // Going backwards, the count for the rest is final before it is used. Lengths run from long to
    // short and only a smaller count replaces one, so the longer syllable wins a tie. In "fangan",
    // "fang" fails because "an" may not begin inside a word, and "fan" with "gan" gives 0 and 3.
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype len = std::min(Longest, n - i); len >= 1; --len)
            if (fewest[i + len] != None && fewest[i + len] + 1 < fewest[i] && (i == 0 || !isOpening(w[i]))
                && syllables().contains(w.mid(i, len))) {
                fewest[i] = fewest[i + len] + 1;
                next[i] = i + len;
            }
    // A word such as "smith" cannot be split and gives its start alone. An empty word gives 0 too,
    // so a caller that indexes with the result must leave empty words out.
    if (n == 0 || fewest[0] == None)
        return { 0 };
    QList<qsizetype> starts;
    // A split from 0 exists here, so each next[i] lies further on and the chain ends exactly at n.
    for (qsizetype i = 0; i < n; i = next[i])
        starts << i;
    return starts;
}

} // namespace

QString pinyinInitials(QStringView pinyin)
{
    // Spaces and apostrophes are cut first, so each piece may open with a vowel: "xi'an" gives
    // "xa" and "ouyang xiu" gives "oyx". Letters come from the text as given, so capitals stay
    // capitals.
    QString out;
    for (const QStringView spaced : pinyin.tokenize(u' ', Qt::SkipEmptyParts))
        for (const QStringView word : spaced.tokenize(u'\'', Qt::SkipEmptyParts))
            for (qsizetype at : syllableStarts(word))
                out += word[at];
    return out;
}

QString familyName(QStringView name)
{
    const QString n = trimSpaces(name);
    auto charAt = [&](qsizetype i) { return n[i].isHighSurrogate() && i + 1 < n.size() ? 2 : 1; };
    if (n.isEmpty())
        return {};
    const qsizetype first = charAt(0);
    if (first < n.size()) {
        const qsizetype two = first + charAt(first);
        // The pair counts as a surname only when something follows it: 欧阳修 gives 欧阳, but 欧阳 alone
        // gives 欧. read() draws the same line for its compound readings.
        if (two < n.size() && transliterator().isDoubleSurname(QStringView(n).left(two)))
            return n.left(two);
    }
    return n.left(first);
}

bool fillPinyin(CardRecord& card)
{
    // Pinyin already on the card is kept, even where it differs from what the name would give.
    if (!card.text(Field::NamePinyin).isEmpty())
        return false;
    const QString p = pinyinOfName(card.text(Field::Name));
    // With no Han in the name, or no reading for it, the card stays untouched; true is returned
    // only after the field was set.
    if (p.isEmpty())
        return false;
    card.setText(Field::NamePinyin, p);
    return true;
}

} // namespace velmora
