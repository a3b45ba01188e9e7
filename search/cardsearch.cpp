#include "search/cardsearch.h"

#include "platform/cp936.h"
#include "platform/dates.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "search/searchcache.h"
#include "store/cardfolders.h"
#include "store/folderwalk.h"

#include <array>
#include <bit>
#include <climits>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace velmora {

namespace {

// The upper age bound when the criteria name none.
constexpr int kAgeCeiling = 200;

// One character of a criterion: a UTF-16 unit, or a surrogate pair together.
qsizetype charLength(QStringView text, qsizetype at)
{
    return (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) ? 2 : 1;
}

// The criterion with each character once, so a card is not searched twice for it.
QString distinctChars(QStringView criterion)
{
    QString out;
    for (qsizetype i = 0; i < criterion.size();) {
        const qsizetype len = charLength(criterion, i);
        const QStringView c = criterion.mid(i, len);
        if (!out.contains(c))
            out.append(c);
        i += len;
    }
    return out;
}

CardMatcher::Text prepared(const QString& text, bool lower, bool distinct)
{
    CardMatcher::Text t;
    t.text = trimSpaces(text);
    if (lower)
        t.text = t.text.toLower();
    if (distinct)
        t.text = distinctChars(t.text);
    for (QChar c : t.text)
        if (c.unicode() >= 0x80)
            t.isAscii = false;
    if (t.isAscii)
        t.ascii = t.text.toLatin1();
    return t;
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

bool isAsciiBytes(QByteArrayView b)
{
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QByteArrayView visibleBytes(const SearchedCard& card, Field f, int element = 0)
{
    return card.visible(f, element);
}

// The 0x80 bit of every byte of w that is an ASCII capital letter.
quint64 capitalsOf(quint64 w)
{
    constexpr quint64 High = 0x8080808080808080ull;
    const quint64 low7 = w & 0x7F7F7F7F7F7F7F7Full;
    // Per byte, no carry between bytes: the 0x80 bit is set from 'A' on, and from after 'Z' on.
    const quint64 fromA = low7 + 0x3F3F3F3F3F3F3F3Full;
    const quint64 afterZ = low7 + 0x2525252525252525ull;
    return fromA & ~afterZ & ~w & High;
}

// The visible bytes of the fields' elements, one after another, copied into
// `buf` (a card's size is always room enough), lower-cased when asked;
// `ascii` is false once a byte is not ASCII. No allocation: this runs on
// every card.
struct Joined
{
    char buf[RecordSize + 1];
    qsizetype size = 0;
    bool ascii = true;
    QByteArrayView view() const { return QByteArrayView(buf, size); }
    // Eight bytes at a time: the e-mail test lower-cases every card's addresses.
    void append(QByteArrayView b, bool lower)
    {
        char* out = buf + size;
        const char* in = b.data();
        qsizetype n = b.size();
        quint64 high = 0;
        for (; n >= 8; n -= 8, in += 8, out += 8) {
            quint64 w;
            std::memcpy(&w, in, 8);
            high |= w;
            if (lower)
                w |= capitalsOf(w) >> 2;
            std::memcpy(out, &w, 8);
        }
        for (; n > 0; --n) {
            const char c = *in++;
            high |= static_cast<unsigned char>(c);
            *out++ = lower ? asciiLower(c) : c;
        }
        ascii = ascii && (high & 0x8080808080808080ull) == 0;
        size += b.size();
    }
};

// The elements of one field among a searched card's.
struct ElementRange
{
    int first;
    int count;
};

template <size_t N> std::array<ElementRange, N> rangesOf(const Field (&fields)[N])
{
    std::array<ElementRange, N> out;
    for (size_t i = 0; i < N; ++i)
        out[i] = { SearchedCard::indexOf(fields[i]), fieldInfo(fields[i]).count };
    return out;
}

// Whether plain ASCII `bytes` hold the ASCII `needle`, letters of bytes
// lower-cased first when asked (the needle is then lower case already);
// nullopt when a byte is not ASCII. Eight bytes at a time: most cards hold
// the needle's first character nowhere.
std::optional<bool> asciiContains(QByteArrayView bytes, QByteArrayView needle, bool lower)
{
    constexpr quint64 Ones = 0x0101010101010101ull;
    constexpr quint64 High = 0x8080808080808080ull;
    const char* const p = bytes.data();
    const qsizetype n = bytes.size();
    const qsizetype m = needle.size();
    quint64 high = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        high |= w;
    }
    for (; i < n; ++i)
        high |= quint8(p[i]);
    if (high & High)
        return std::nullopt;
    if (m == 0)
        return true;
    // Places where the needle's first two bytes stand, eight places at a
    // time; with lower-casing both sides get 0x20 set, which turns only an
    // ASCII capital into its small letter among the letters.
    const quint64 fold = lower ? 0x2020202020202020ull : 0;
    constexpr quint64 Low7 = 0x7F7F7F7F7F7F7F7Full;
    auto zeroBytes = [](quint64 x) { return ~(((x & Low7) + Low7) | x | Low7); };
    const quint64 first = (quint8(needle[0]) | (fold & 0xFF)) * Ones;
    const quint64 second = m > 1 ? (quint8(needle[1]) | (fold & 0xFF)) * Ones : 0;
    auto matchesAt = [&](qsizetype at) {
        for (qsizetype k = 0; k < m; ++k) {
            const char c = p[at + k];
            if ((lower ? asciiLower(c) : c) != needle[k])
                return false;
        }
        return true;
    };
    const qsizetype last = n - m; // the last place the needle can start
    i = 0;
    for (; i + 9 <= n && i <= last; i += 8) {
        quint64 w0, w1;
        std::memcpy(&w0, p + i, 8);
        std::memcpy(&w1, p + i + 1, 8);
        quint64 places = zeroBytes((w0 | fold) ^ first);
        if (m > 1)
            places &= zeroBytes((w1 | fold) ^ second);
        for (; places; places &= places - 1) {
            const qsizetype at = i + std::countr_zero(places) / 8;
            if (at <= last && matchesAt(at))
                return true;
        }
    }
    for (; i <= last; ++i)
        if (matchesAt(i))
            return true;
    return false;
}

// A space, then the visible texts of the fields' elements with nothing
// between them; the substring test of the telephone, fax and e-mail criteria.
// When every byte is ASCII the test runs on the bytes; otherwise each field
// is decoded on its own, as its visible text is.
bool joinedContains(const SearchedCard& card, std::span<const ElementRange> fields,
    const CardMatcher::Text& criterion, bool lower)
{
    // Fields next to each other in the cache's order lie back to back there:
    // their join is one view of the cache (the leading space cannot start a
    // criterion, which is trimmed).
    bool adjacent = !fields.empty();
    for (size_t k = 1; k < fields.size(); ++k)
        adjacent = adjacent && fields[k].first == fields[k - 1].first + fields[k - 1].count;
    if (adjacent && criterion.isAscii) {
        const ElementRange& last = fields.back();
        if (const auto together
            = card.elementsTogether(fields.front().first, last.first + last.count - fields.front().first))
            if (const std::optional<bool> found = asciiContains(*together, criterion.ascii, lower))
                return *found;
    }
    Joined joined;
    joined.buf[0] = ' ';
    joined.size = 1;
    for (const ElementRange& r : fields)
        for (int i = 0; i < r.count; ++i) {
            const QByteArrayView b = card.element(r.first + i);
            if (!b.isEmpty())
                joined.append(b, lower);
        }
    if (joined.ascii)
        return criterion.isAscii
            && std::string_view(joined.buf, size_t(joined.size))
                   .find(std::string_view(criterion.ascii.constData(), size_t(criterion.ascii.size())))
            != std::string_view::npos;
    QString text(1, u' ');
    for (const ElementRange& r : fields)
        for (int i = 0; i < r.count; ++i) {
            const QByteArrayView b = card.element(r.first + i);
            text += cp936::decode(b.data(), b.size());
        }
    return (lower ? text.toLower() : text).contains(criterion.text);
}

bool fuzzyText(QByteArrayView bytes, const QString& decoded, const CardMatcher::Text& criterion)
{
    if (decoded.isNull() && isAsciiBytes(bytes)) {
        if (!criterion.isAscii)
            return false;
        for (char want : criterion.ascii) {
            bool found = false;
            for (char c : bytes)
                if (asciiLower(c) == want) {
                    found = true;
                    break;
                }
            if (!found)
                return false;
        }
        return true;
    }
    return containsEveryCharacter(decoded.toLower(), criterion.text);
}

bool fuzzyField(const SearchedCard& card, Field f, const CardMatcher::Text& criterion)
{
    if (criterion.isEmpty())
        return true;
    const QByteArrayView bytes = visibleBytes(card, f);
    return fuzzyText(bytes, isAsciiBytes(bytes) ? QString() : card.text(f), criterion);
}

// The stored pinyin only: a card without one has nothing a pinyin criterion could match.
bool pinyinMatches(const SearchedCard& card, const CardMatcher::Text& criterion)
{
    return fuzzyField(card, Field::NamePinyin, criterion);
}

} // namespace

bool containsEveryCharacter(QStringView candidate, QStringView criterion)
{
    for (qsizetype i = 0; i < criterion.size();) {
        const qsizetype len = charLength(criterion, i);
        if (!candidate.contains(criterion.mid(i, len)))
            return false;
        i += len;
    }
    return true;
}

int ageKeyFilter(int keyCode)
{
    if (keyCode == 8 || (keyCode >= '0' && keyCode <= '9'))
        return keyCode;
    return 0;
}

QString allFoldersScopeText()
{
    return QStringLiteral("所有组中");
}
QString currentFolderScopeText()
{
    return QStringLiteral("在当前组中查找");
}

int ageBound(const QString& text, int fallback)
{
    const QString t = trimSpaces(text);
    long long value = 0;
    qsizetype i = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
        value = std::min<long long>(value * 10 + (t[i].unicode() - u'0'), INT_MAX);
    return i == 0 ? fallback : int(value);
}

CardMatcher::CardMatcher(const SearchCriteria& c, const QDate& today)
    : m_name(prepared(c.name, true, true))
    , m_pinYin(prepared(c.pinYin, true, true))
    , m_eName(prepared(c.eName, true, true))
    , m_webName(prepared(c.webName, true, true))
    , m_note(prepared(c.note, true, true))
    , m_address(prepared(c.address, true, true))
    , m_tele(prepared(c.tele, false, false))
    , m_fax(prepared(c.fax, false, false))
    , m_mail(prepared(c.mail, true, false))
    , m_low(ageBound(c.ageFrom, 0))
    , m_high(ageBound(c.ageTo, kAgeCeiling))
    , m_todayYear(today.year())
{
    const QString sex = trimSpaces(c.sex);
    if (sex == u"男")
        m_sex = 1;
    else if (sex == u"女")
        m_sex = 2;
}

bool CardMatcher::matches(const SearchedCard& card) const
{
    // Cheapest conditions first; each field is decoded only when a criterion asks for it.
    if (m_sex == 1 && !card.sex())
        return false;
    if (m_sex == 2 && card.sex())
        return false;

    // Without bounds of its own the age range rarely excludes a card, so it is
    // then asked last, of the few cards the other criteria leave.
    const bool agesBounded = m_low != 0 || m_high != kAgeCeiling;
    if (agesBounded && !ageInRange(card))
        return false;

    static const auto teles = rangesOf({ Field::Phone, Field::CompanyPhone });
    static const auto faxes = rangesOf({ Field::CompanyFax, Field::Fax });
    static const auto mails = rangesOf({ Field::Email, Field::CompanyEmail });
    if (!m_tele.isEmpty() && !joinedContains(card, teles, m_tele, false))
        return false;
    if (!m_fax.isEmpty() && !joinedContains(card, faxes, m_fax, false))
        return false;
    if (!m_mail.isEmpty() && !joinedContains(card, mails, m_mail, true))
        return false;

    if (!fuzzyField(card, Field::Name, m_name) || !pinyinMatches(card, m_pinYin)
        || !fuzzyField(card, Field::Note, m_note) || !fuzzyField(card, Field::Nickname, m_webName)
        || !fuzzyField(card, Field::EnglishName, m_eName))
        return false;

    if (!m_address.isEmpty()) {
        const Field parts[] = { Field::MailingAddress, Field::HomeAddress, Field::CompanyAddress,
            Field::CompanyMailingAddress };
        Joined joined;
        for (Field f : parts)
            joined.append(visibleBytes(card, f), false);
        QString decoded;
        if (!joined.ascii)
            for (Field f : parts)
                decoded += card.text(f);
        if (!fuzzyText(joined.view(), decoded, m_address))
            return false;
    }
    return agesBounded || ageInRange(card);
}

bool CardMatcher::ageInRange(const SearchedCard& card) const
{
    // A birthday that is empty or no date counts as the low bound's age.
    const std::optional<int> born = m_dates.yearOf(card);
    // As ageOn(): this year minus the year of birth.
    const long long a = born ? m_todayYear - *born : m_low;
    return a >= m_low && a <= m_high;
}

CardEntry searchEntry(const SearchedCard& card, const QString& folder, int record)
{
    return CardEntry { card.text(Field::Name), CardRef { folder, record }, card.sex() };
}

namespace {
void searchFolder(const CardMatcher& matcher, const QString& folder, QList<CardEntry>* out,
    QStringList* problems, SearchCache& cache)
{
    const qsizetype before = out->size();
    try {
        cache.forEachCard(CardFolder(folder), [&](int record, const SearchedCard& card) {
            if (matcher.matches(card))
                out->append(searchEntry(card, folder, record));
        });
    } catch (const FileError& e) {
        out->resize(before);
        if (problems)
            problems->append(
                QStringLiteral("无法读取名片夹“%1”：%2").arg(stripSlash(folder), e.description()));
    }
}
} // namespace

QList<CardEntry> searchCards(CardStore& store, const SearchCriteria& criteria, SearchScope scope,
    const QString& currentFolder, const QDate& today, const std::function<void()>& onFolder,
    QStringList* problems)
{
    const CardMatcher matcher(criteria, today);
    QList<CardEntry> out;
    const QString cards = store.existingCardsPath();
    if (scope == SearchScope::AllFolders) {
        const QStringList folders = walkCardFolders(cards, onFolder, problems);
        SearchCache cache(SearchCache::directory(), cards, SearchCache::Reach::WholeStore);
        for (const QString& f : folders) {
            if (onFolder)
                onFolder();
            searchFolder(matcher, withSlash(f), &out, problems, cache);
        }
        cache.finish();
    } else if (!trimSpaces(currentFolder).isEmpty()) {
        // An empty folder box names no folder; searching "" would mean the working directory.
        SearchCache cache(SearchCache::directory(), cards);
        searchFolder(matcher, currentFolder, &out, problems, cache);
        cache.finish();
    }
    return out;
}

} // namespace velmora
