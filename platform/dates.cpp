#include "platform/dates.h"

namespace velmora {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// One or two digits at `at`, moved past them; -1 when there is none.
int smallNumber(QStringView text, qsizetype& at)
{
    if (at >= text.size() || !isDigit(text[at]))
        return -1;
    int n = text[at++].unicode() - u'0';
    if (at < text.size() && isDigit(text[at]))
        n = n * 10 + (text[at++].unicode() - u'0');
    return n;
}

} // namespace

// By hand rather than by a pattern: a search reads the birthday of every card.
// The rule, as a pattern: ^ *(\d{4})([-/.])(\d{1,2})\2(\d{1,2}) *\z, or the
// same with 年, 月 and 日; \d is an ASCII digit.
std::optional<QDate> parseDate(const QString& text)
{
    const QStringView t(text);
    qsizetype at = 0;
    while (at < t.size() && t[at] == u' ')
        ++at;
    if (t.size() - at < 4)
        return std::nullopt;
    int y = 0;
    for (int i = 0; i < 4; ++i, ++at) {
        if (!isDigit(t[at]))
            return std::nullopt;
        y = y * 10 + (t[at].unicode() - u'0');
    }
    if (at >= t.size())
        return std::nullopt;
    const QChar sep = t[at++];
    const bool chinese = sep == u'年';
    if (!chinese && sep != u'-' && sep != u'/' && sep != u'.')
        return std::nullopt;
    const int m = smallNumber(t, at);
    if (m < 0 || at >= t.size() || t[at++] != (chinese ? QChar(u'月') : sep))
        return std::nullopt;
    const int d = smallNumber(t, at);
    if (d < 0 || (chinese && (at >= t.size() || t[at++] != u'日')))
        return std::nullopt;
    while (at < t.size() && t[at] == u' ')
        ++at;
    if (at != t.size())
        return std::nullopt;
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<MonthDay> parseYearless(const QString& text)
{
    // Spaces only, as everywhere: a line end is no part of a date.
    QStringView t(text);
    while (!t.isEmpty() && t.front() == u' ')
        t = t.mid(1);
    while (!t.isEmpty() && t.back() == u' ')
        t.chop(1);
    qsizetype at = 0;
    int m = -1, d = -1;
    auto two = [&](qsizetype from) {
        return from + 1 < t.size() && isDigit(t[from]) && isDigit(t[from + 1])
            ? (t[from].unicode() - u'0') * 10 + (t[from + 1].unicode() - u'0')
            : -1;
    };
    if (t.startsWith(u"--")) {
        m = two(2);
        if (t.size() == 6)
            d = two(4);
        else if (t.size() == 7 && t[4] == u'-')
            d = two(5);
    } else {
        m = smallNumber(t, at);
        if (m >= 0 && at < t.size() && t[at++] == u'月') {
            d = smallNumber(t, at);
            if (d >= 0 && (at >= t.size() || t[at++] != u'日' || at != t.size()))
                d = -1;
        }
    }
    // A leap year, so that 02-29 is a day.
    if (m < 0 || d < 0 || !QDate(2000, m, d).isValid())
        return std::nullopt;
    return MonthDay { m, d };
}

QString yearlessText(MonthDay md)
{
    return QStringLiteral("--%1-%2").arg(md.month, 2, 10, QChar(u'0')).arg(md.day, 2, 10, QChar(u'0'));
}

std::optional<MonthDay> birthdayMonthDay(const QString& text)
{
    if (const std::optional<QDate> d = parseDate(text))
        return MonthDay { d->month(), d->day() };
    return parseYearless(text);
}

std::optional<int> ageFromBirthday(const QString& birthday, const QDate& today)
{
    auto date = parseDate(birthday);
    if (!date)
        return std::nullopt;
    return ageOn(*date, today);
}

} // namespace velmora
