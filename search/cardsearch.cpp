#include "search/cardsearch.h"

#include "platform/dates.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "store/cardfolders.h"

#include <climits>

namespace velmora {

namespace {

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

QString prepared(const QString& text, bool lower)
{
    const QString t = trimSpaces(text);
    return lower ? t.toLower() : t;
}

// A space, then the visible texts of the fields' elements with nothing between them.
QString joined(const CardRecord& card, std::initializer_list<Field> fields)
{
    QString out(1, u' ');
    for (Field f : fields)
        for (int i = 0; i < fieldInfo(f).count; ++i)
            out += card.text(f, i);
    return out;
}

bool fuzzyField(const CardRecord& card, Field f, const QString& criterion)
{
    return criterion.isEmpty() || FuzzyMatch(card.text(f).toLower(), criterion);
}

} // namespace

bool FuzzyMatch(QStringView candidate, QStringView criterion)
{
    for (qsizetype i = 0; i < criterion.size();) {
        const qsizetype len = charLength(criterion, i);
        if (!candidate.contains(criterion.mid(i, len)))
            return false;
        i += len;
    }
    return true;
}

int Mask123(int keyCode)
{
    if (keyCode == 8 || (keyCode >= '0' && keyCode <= '9'))
        return keyCode;
    return 0;
}

QString allFoldersScopeText() { return QStringLiteral("所有组中"); }
QString currentFolderScopeText() { return QStringLiteral("在当前组中查找"); }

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
    : m_name(distinctChars(prepared(c.name, true)))
    , m_pinYin(distinctChars(prepared(c.pinYin, true)))
    , m_eName(distinctChars(prepared(c.eName, true)))
    , m_webName(distinctChars(prepared(c.webName, true)))
    , m_note(distinctChars(prepared(c.note, true)))
    , m_address(distinctChars(prepared(c.address, true)))
    , m_tele(prepared(c.tele, false))
    , m_fax(prepared(c.fax, false))
    , m_mail(prepared(c.mail, true))
    , m_low(ageBound(c.ageFrom, 0))
    , m_high(ageBound(c.ageTo, 200))
    , m_today(today)
{
    const QString sex = trimSpaces(c.sex);
    if (sex == u"男")
        m_sex = 1;
    else if (sex == u"女")
        m_sex = 2;
}

bool CardMatcher::matches(const CardRecord& card) const
{
    // Cheapest conditions first; each field is decoded only when a criterion asks for it.
    if (m_sex == 1 && !card.sex())
        return false;
    if (m_sex == 2 && card.sex())
        return false;

    // A birthday that is empty or no date counts as the low bound's age.
    const std::optional<int> age = ageFromBirthday(card.text(Field::Birthday), m_today);
    const long long a = age ? *age : m_low;
    if (a < m_low || a > m_high)
        return false;

    if (!m_tele.isEmpty() && !joined(card, {Field::Tele, Field::ComTele}).contains(m_tele))
        return false;
    if (!m_fax.isEmpty() && !joined(card, {Field::ComFax, Field::Fax}).contains(m_fax))
        return false;
    if (!m_mail.isEmpty() && !joined(card, {Field::EMail, Field::ComEMail}).toLower().contains(m_mail))
        return false;

    if (!fuzzyField(card, Field::Name, m_name) || !fuzzyField(card, Field::PinYin, m_pinYin)
        || !fuzzyField(card, Field::Note, m_note) || !fuzzyField(card, Field::WebName, m_webName)
        || !fuzzyField(card, Field::EName, m_eName))
        return false;

    if (!m_address.isEmpty()) {
        const QString addresses = card.text(Field::Letter) + card.text(Field::Address)
                                  + card.text(Field::ComAddress) + card.text(Field::ComLetter);
        if (!FuzzyMatch(addresses.toLower(), m_address))
            return false;
    }
    return true;
}

CardEntry searchEntry(const CardRecord& card, const QString& folder, int record)
{
    return CardEntry{card.text(Field::Name), CardRef{folder, record}, card.sex()};
}

void SearchInGroup(CardStore& store, const CardMatcher& matcher, const QString& folder, QList<CardEntry>* out)
{
    QList<int> numbers;
    QString crd;
    try {
        numbers = store.listCards(folder);
        if (numbers.isEmpty())
            return;
        // Found once for the folder rather than once per card.
        crd = store.crdFile(folder);
    } catch (const FileError&) {
        return;
    }
    CardRecord& card = store.current();
    for (int n : numbers) {
        try {
            CardStore::readRecord(crd, n, card);
        } catch (const FileError&) {
            continue;
        }
        if (matcher.matches(card))
            out->append(searchEntry(card, folder, n));
    }
}

QList<CardEntry> SearchCard(CardStore& store, const SearchCriteria& criteria, SearchScope scope,
                            const QString& currentFolder, const QDate& today, const std::function<void()>& onFolder)
{
    const CardMatcher matcher(criteria, today);
    QList<CardEntry> out;
    if (scope == SearchScope::AllFolders) {
        const QStringList folders = walkCardFolders(store.cardsPath(), onFolder);
        for (const QString& f : folders) {
            if (onFolder)
                onFolder();
            SearchInGroup(store, matcher, withSlash(f), &out);
        }
    } else if (!trimSpaces(currentFolder).isEmpty()) {
        // An empty folder box names no folder; searching "" would mean the working directory.
        SearchInGroup(store, matcher, currentFolder, &out);
    }
    return out;
}

} // namespace velmora
