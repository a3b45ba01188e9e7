/*
 * Romanises Chinese names with ICU and derives initials and family names. Lookups go through one
 * shared NameTransliterator, built at first use, which remembers each result and holds the
 * two-character surnames found in ICU's own rules. pinyinOfName answers for text without Han
 * characters before that object is needed, and fillPinyin takes the same path to complete a card
 * whose pinyin is empty.
 */
#include "search/pinyin.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace velmora {

namespace {

// The first step writes syllables with tone marks, the second strips the marks: líng becomes ling.
const char16_t* const NameRules = u"Han-Latin/Names; Latin-ASCII";

icu::UnicodeString toIcu(QStringView s)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size()));
}

QString fromIcu(const icu::UnicodeString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

// One transliterator for the run: building it reads ICU's rule data, which
// takes longer than transliterating many names.
class NameTransliterator
{
public:
    NameTransliterator()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_names.reset(icu::Transliterator::createInstance(toIcu(NameRules), UTRANS_FORWARD, status));
        // Without a transliterator, pinyin() still answers, with an empty text for every name.
        if (U_FAILURE(status))
            m_names.reset();
        // The double-character surnames are the two-character contexts of the
        // surname rules, "{令}' '?狐 > líng".
        UErrorCode s2 = U_ZERO_ERROR;
        // Has a status of its own: ICU calls return at once when handed one that already holds a
        // failure, so a failed m_names does not cost the surnames.
        std::unique_ptr<icu::Transliterator> surnames(
            icu::Transliterator::createInstance(toIcu(u"Han-Latin/Names"), UTRANS_FORWARD, s2));
        if (U_SUCCESS(s2) && surnames) {
            icu::UnicodeString rules;
            surnames->toRules(rules, false);
            // Captures both characters of such a rule: 令 and 狐 go into the set as 令狐.
            static const QRegularExpression pair(QStringLiteral("\\{(\\p{Han})\\}' '\\?(\\p{Han})"));
            auto it = pair.globalMatch(fromIcu(rules));
            while (it.hasNext()) {
                const auto m = it.next();
                m_doubleSurnames.insert(m.captured(1) + m.captured(2));
            }
        }
    }

    QString pinyin(QStringView name)
    {
        const QString key = name.toString();
        // Held through the transliteration as well, so the cache and the transliterator serve one
        // thread at a time.
        QMutexLocker lock(&m_mutex);
        auto found = m_cache.constFind(key);
        if (found != m_cache.constEnd())
            return *found;
        QString out;
        if (m_names && hasHan(name)) {
            icu::UnicodeString s = toIcu(name);
            m_names->transliterate(s);
            out = fromIcu(s).toLower().simplified();
        }
        // Names repeat across folders; a run rarely sees more than a few
        // hundred thousand distinct ones.
        if (m_cache.size() > 500000)
            m_cache.clear();
        m_cache.insert(key, out);
        return out;
    }

    // Needs no lock, as the set is filled in the constructor and only read afterwards.
    bool isDoubleSurname(QStringView two) const { return m_doubleSurnames.contains(two.toString()); }

private:
    std::unique_ptr<icu::Transliterator> m_names;
    QSet<QString> m_doubleSurnames;
    QHash<QString, QString> m_cache;
    QMutex m_mutex;
};

NameTransliterator& transliterator()
{
    static NameTransliterator t;
    return t;
}

} // namespace

bool hasHan(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // Half of a surrogate pair has no Han script of its own, so rarer characters must be
            // joined before the test.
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
    if (n.isEmpty() || !hasHan(n))
        return {};
    return transliterator().pinyin(n);
}

// "zhang san" gives "zs"; several spaces in a row count as one gap.
QString pinyinInitials(QStringView pinyin)
{
    QString out;
    bool atStart = true;
    for (QChar c : pinyin) {
        if (c == u' ') {
            atStart = true;
        } else if (atStart) {
            out += c;
            atStart = false;
        }
    }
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
        // A pair counts only when a given name follows: 令狐冲 gives 令狐, but 令狐 alone gives 令.
        if (two < n.size() && transliterator().isDoubleSurname(QStringView(n).left(two)))
            return n.left(two);
    }
    return n.left(first);
}

// True means the card was changed; pinyin already there is never overwritten.
bool fillPinyin(CardRecord& card)
{
    if (!card.text(Field::PinYin).isEmpty())
        return false;
    const QString p = pinyinOfName(card.text(Field::Name));
    if (p.isEmpty())
        return false;
    card.setText(Field::PinYin, p);
    return true;
}

} // namespace velmora
