#include "platform/dates.h"

#include <QRegularExpression>

namespace velmora {

std::optional<QDate> parseDate(const QString& text)
{
    // \z, not $: "$" would also match before a final line end.
    static const QRegularExpression plain(QStringLiteral("^ *(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2}) *\\z"));
    static const QRegularExpression chinese(QStringLiteral("^ *(\\d{4})年(\\d{1,2})月(\\d{1,2})日 *\\z"));
    int y = 0, m = 0, d = 0;
    if (auto match = plain.match(text); match.hasMatch()) {
        y = match.captured(1).toInt();
        m = match.captured(3).toInt();
        d = match.captured(4).toInt();
    } else if (auto cm = chinese.match(text); cm.hasMatch()) {
        y = cm.captured(1).toInt();
        m = cm.captured(2).toInt();
        d = cm.captured(3).toInt();
    } else {
        return std::nullopt;
    }
    QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<int> ageFromBirthday(const QString& birthday, const QDate& today)
{
    auto date = parseDate(birthday);
    if (!date)
        return std::nullopt;
    return ageOn(*date, today);
}

} // namespace velmora
