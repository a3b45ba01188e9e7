/*
 * Converts decoded vCard values into the texts and bytes the card's fields take. Addresses go
 * through two steps, first split into their components and then joined in Chinese or Western
 * order; the other conversions stand alone. None of them reports an error: a value that is not
 * understood comes back as text, and a photo without usable bytes as an empty array.
 */
#include "vcard/importvalues.h"

#include "platform/dates.h"

#include <QUrl>

namespace velmora::vcard {

using namespace Qt::StringLiterals;

namespace {

QString s(const char16_t* t)
{
    return QString::fromUtf16(t);
}

} // namespace

// Works on UTF-16 units, so characters beyond U+FFFF count as well: their surrogates lie above the
// limit.
bool hasCjk(const QString& t)
{
    for (QChar c : t)
        if (c.unicode() >= 0x2E80)
            return true;
    return false;
}

QString joinParts(const QStringList& parts, const QString& sep)
{
    QStringList kept;
    for (const QString& p : parts) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            kept << t;
    }
    return kept.join(sep);
}

QStringList addressParts(const QString& value, Version v)
{
    QStringList parts;
    qsizetype start = 0;
    // Also moves the start past the semicolon, so the calls must come in text order.
    auto take = [&](qsizetype end) {
        const QStringView raw = QStringView(value).mid(start, end - start);
        parts << (v == Version::V21 ? unescapeText(raw, v) : splitValue(raw, u',', v).join(u' '));
        start = end + 1;
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        // Skips the escaped character, so "a\;b;c" splits only at the second semicolon. The
        // escapes themselves are undone when a part is taken.
        if (value[i] == u'\\')
            ++i;
        else if (value[i] == u';')
            take(i);
    }
    take(value.size());
    return parts;
}

QString uriValue(QString value)
{
    if (!value.contains(u'%'))
        return value;
    // The order does not matter, since no replacement can form part of another code. Other percent
    // codes stay encoded, as they belong to the URL.
    for (const auto& [code, c] : { std::pair { u"%2C", u',' }, std::pair { u"%3B", u';' },
             std::pair { u"%5C", u'\\' }, std::pair { u"%0D", u'\r' }, std::pair { u"%0A", u'\n' } })
        value.replace(QString::fromUtf16(code), QString(QChar(c)), Qt::CaseInsensitive);
    return value;
}

QString telephoneText(const QString& value)
{
    QString tel = value.trimmed();
    if (!tel.startsWith(u"tel:"_s, Qt::CaseInsensitive))
        return tel;
    // "tel:010-12345678;ext=102;phone-context=x" becomes "010-12345678转102"; an "ext=" with
    // nothing after it is ignored.
    const QStringList parts = tel.mid(4).split(u';');
    QString out = QUrl::fromPercentEncoding(parts[0].toUtf8());
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i].startsWith(u"ext="_s, Qt::CaseInsensitive) && parts[i].size() > 4)
            out += s(u"转") + QUrl::fromPercentEncoding(parts[i].mid(4).toUtf8());
    return out;
}

QString addressText(const QStringList& c)
{
    // Components missing at the end of a short ADR read as empty. Index 5, the postal code, is not
    // made part of the text.
    auto at = [&](int i) { return i < c.size() ? c[i] : QString(); };
    const QString pobox = at(0), ext = at(1), locality = at(3), region = at(4), country = at(6);
    QString street = at(2);
    // A street alone is returned unchanged, since it may already hold the whole address.
    if (pobox.isEmpty() && ext.isEmpty() && locality.isEmpty() && region.isEmpty() && country.isEmpty())
        return street;
    const QStringList all { pobox, ext, street, locality, region, country };
    // One CJK character in any component selects the Chinese order, joined without separators: 中国,
    // 北京市 and 长安街1号 give "中国北京市长安街1号".
    if (hasCjk(all.join(QString())))
        return joinParts({ country, region, locality, street, ext, pobox }, QString());
    return joinParts({ street, ext, pobox, locality, region, country }, QStringLiteral(", "));
}

QString isoBirthday(const QString& value)
{
    QString v = value.trimmed();
    if (const std::optional<MonthDay> md = parseYearless(v))
        return yearlessText(*md);
    // Drops the time: "19900520T000000Z" goes on as "19900520" and ends as "1990-05-20".
    const qsizetype t = v.indexOf(u'T');
    if (t > 0)
        v = v.left(t);
    auto number = [&](qsizetype at, qsizetype len) {
        int n = 0;
        for (qsizetype i = at; i < at + len; ++i) {
            if (i >= v.size() || !v[i].isDigit())
                return -1;
            n = n * 10 + v[i].digitValue();
        }
        return n;
    };
    QDate d;
    if (v.size() == 8)
        d = QDate(number(0, 4), number(4, 2), number(6, 2));
    else if (v.size() == 10 && v[4] == u'-' && v[7] == u'-')
        d = QDate(number(0, 4), number(5, 2), number(8, 2));
    // Reached by other notations and by impossible dates such as "20230230".
    if (!d.isValid())
        if (const std::optional<QDate> p = parseDate(v))
            d = *p;
    if (!d.isValid())
        return v;
    // Written by hand: QDate::toString goes through a printf-style formatter.
    const int y = d.year(), m = d.month(), day = d.day();
    const char16_t text[] = { char16_t(u'0' + y / 1000 % 10), char16_t(u'0' + y / 100 % 10),
        char16_t(u'0' + y / 10 % 10), char16_t(u'0' + y % 10), u'-', char16_t(u'0' + m / 10),
        char16_t(u'0' + m % 10), u'-', char16_t(u'0' + day / 10), char16_t(u'0' + day % 10) };
    // The digits above fit four-digit years only; other years are left to Qt.
    return y >= 1000 && y <= 9999 ? QString::fromUtf16(text, 10) : d.toString(Qt::ISODate);
}

// The address is set only for a value that is neither binary nor a data: URI. A data: URI without
// Base64 gives no bytes and leaves it untouched.
QByteArray photoBytes(const Property& p, QString* uri)
{
    if (p.isBinary)
        return p.data;
    const QString v = p.value.trimmed();
    if (v.startsWith(u"data:"_s, Qt::CaseInsensitive)) {
        const qsizetype comma = v.indexOf(u',');
        if (comma > 0 && v.left(comma).contains(u";base64", Qt::CaseInsensitive))
            return QByteArray::fromBase64(v.mid(comma + 1).toLatin1());
        return {};
    }
    *uri = v;
    return {};
}

} // namespace velmora::vcard
