// Text, structured and list values: escapes taken back, parts split.
#include "vcard/contentline.h"
#include "vcard/vcardsyntax.h"

namespace velmora::vcard {

QString unescapeText(const QString& value, Version v)
{
    // Without a backslash the QString itself is returned, sharing its data instead of building a
    // new one.
    return value.contains(u'\\') ? unescapeText(QStringView(value), v) : value;
}

QString unescapeText(QStringView value, Version v)
{
    if (indexOfUnit(value, u'\\') < 0)
        return value.toString();
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar n = value[i + 1];
        // Both characters are consumed, so the second backslash of an escaped pair cannot start
        // another escape. In 2.1 a backslash before a colon or an n stays in the text.
        if (n == u'\\' || n == u',' || n == u';' || (v != Version::V21 && n == u':')) {
            out += n;
            ++i;
        } else if (v != Version::V21 && (n == u'n' || n == u'N')) {
            out += u'\n';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits before unescaping, so an escaped separator stays inside its part: "a\;b;c" at ';' gives
// "a;b" and "c". An empty value still gives one empty part.
QStringList splitValue(QStringView value, QChar separator, Version v)
{
    QStringList parts;
    parts.reserve(8);
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\') {
            ++i;
            continue;
        }
        if (value[i] == separator) {
            parts << unescapeText(value.mid(start, i - start), v);
            start = i + 1;
        }
    }
    parts << unescapeText(value.mid(start), v);
    return parts;
}

} // namespace velmora::vcard
