/*
 * Turns a property or parameter name, as spelled in a file, into its upper-case form. upperAscii
 * upper-cases short ASCII names in a stack buffer and asks knownName for that exact spelling;
 * other names go through a slower case-insensitive search. A hit returns a copy of a static
 * QString that shares its text, while a miss needs a string of its own.
 */
#include "vcard/propertynames.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>

namespace velmora::vcard {

namespace {

// Returns a pointer into the static table, or null for a name that is not in it. The
// case-sensitive lookup finds a name only if s is already upper-case.
const QString* knownName(QStringView s, Qt::CaseSensitivity cs)
{
    static const QString names[] = {
        QStringLiteral("BEGIN"),
        QStringLiteral("END"),
        QStringLiteral("VERSION"),
        QStringLiteral("FN"),
        QStringLiteral("N"),
        QStringLiteral("TEL"),
        QStringLiteral("EMAIL"),
        QStringLiteral("ADR"),
        QStringLiteral("ORG"),
        QStringLiteral("NOTE"),
        QStringLiteral("URL"),
        QStringLiteral("TITLE"),
        QStringLiteral("ROLE"),
        QStringLiteral("BDAY"),
        QStringLiteral("NICKNAME"),
        QStringLiteral("PHOTO"),
        QStringLiteral("GENDER"),
        QStringLiteral("PRODID"),
        QStringLiteral("CATEGORIES"),
        QStringLiteral("TYPE"),
        QStringLiteral("CHARSET"),
        QStringLiteral("ENCODING"),
        QStringLiteral("LANGUAGE"),
        QStringLiteral("ALTID"),
        QStringLiteral("VALUE"),
        QStringLiteral("PREF"),
        QStringLiteral("SORT-AS"),
        QStringLiteral("UID"),
        QStringLiteral("X-PHONETIC-LAST-NAME"),
        QStringLiteral("X-PHONETIC-FIRST-NAME"),
        QStringLiteral("X-GENDER"),
    };
    if (cs == Qt::CaseSensitive) {
        // By length: a lookup compares two or three names at most.
        constexpr qsizetype Longest = 24;
        // Built once, on first use: slot n points at the names of n characters, so TEL and ADR
        // both sit in slot 3. A name longer than Longest would index past the array, so Longest
        // must grow with the table.
        static const auto byLength = [] {
            std::array<QVarLengthArray<const QString*, 4>, Longest + 1> t;
            for (const QString& n : names)
                t[size_t(n.size())].append(&n);
            return t;
        }();
        if (s.size() > Longest)
            return nullptr;
        for (const QString* n : byLength[size_t(s.size())])
            if (std::equal(s.utf16(), s.utf16() + s.size(), n->utf16()))
                return n;
        return nullptr;
    }
    for (const QString& n : names)
        if (n.size() == s.size() && n.compare(s, cs) == 0)
            return &n;
    return nullptr;
}

} // namespace

QString upperAscii(QStringView s)
{
    // ASCII names are upper-cased on the stack and looked up as they are.
    char16_t up[40];
    // A name longer than the buffer makes ascii false here, so the loop never runs and cannot
    // write past the end.
    bool ascii = s.size() <= qsizetype(std::size(up)), lower = false;
    for (qsizetype i = 0; ascii && i < s.size(); ++i) {
        char16_t c = s[i].unicode();
        ascii = c < 0x80;
        if (c >= u'a' && c <= u'z') {
            c -= 0x20;
            lower = true;
        }
        up[i] = c;
    }
    if (ascii) {
        const QStringView u(up, s.size());
        if (const QString* known = knownName(u, Qt::CaseSensitive))
            return *known;
        return lower ? u.toString() : s.toString();
    }
    if (const QString* known = knownName(s, Qt::CaseInsensitive))
        return *known;
    for (QChar c : s)
        if (c >= u'a' && c <= u'z')
            return s.toString().toUpper();
    return s.toString();
}

} // namespace velmora::vcard
