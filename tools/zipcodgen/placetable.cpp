/*
 * Builds full place names by walking the division table from top to bottom, then writes them as
 * quoted lines. Each row looks up its parent by code in a hash of the rows already seen, so
 * parents must come before their children. A row can enter the hash without giving a record, which
 * lets districts hang below rows that are not places. Checks for quotes and the code page are made
 * while reading, and the writer relies on them.
 */
#include "tools/zipcodgen/placetable.h"

#include "platform/cp936.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace velmora::zipcod {

namespace {

// Compared whole, names and order, so a table with moved columns is refused before the indexes of
// Column are used on it. The last two columns are not read but still count towards a row's width.
const QStringList kHeader = { QStringLiteral("level"), QStringLiteral("parent_code"),
    QStringLiteral("division_code"), QStringLiteral("name"), QStringLiteral("postal_code"),
    QStringLiteral("area_code"), QStringLiteral("path"), QStringLiteral("pinyin") };

enum Column { Level, Parent, Code, Name, Postal, Area };

// How a row's name enters the names below it.
struct Division
{
    QString fullName; // what children put in front of their own name
    QString ownName; // the row's name, to avoid "唐山市唐山市汉沽管理区"
};

// 县 must be the entire name; a real county such as 正定县 merely ends with it and stays a place.
bool isGrouping(const QString& name)
{
    return name == u"县" || name.endsWith(u"直辖县级行政区划");
}

// Drops the parent's own name where the child repeats it: under 河北省唐山市, 唐山市汉沽管理区 becomes
// 河北省唐山市汉沽管理区. A child named exactly like its parent is kept in full, as nothing would be left of
// it.
QString joined(const Division& parent, const QString& name)
{
    if (!parent.ownName.isEmpty() && name.startsWith(parent.ownName) && name.size() > parent.ownName.size())
        return parent.fullName + name.mid(parent.ownName.size());
    return parent.fullName + name;
}

bool fitsCodePage(const QString& text)
{
    // A character the code page lacks does not survive the round trip, so the texts differ.
    return cp936::decode(cp936::encode(text)) == text;
}

// What is dialled before a subscriber number from elsewhere in China; a city's
// internal key ("1433") or a bare "0" would send a user to the wrong line.
bool isDialledAreaCode(const QString& code)
{
    // 010 and 0311 match; 0 and 1433 do not.
    static const QRegularExpression pattern(QStringLiteral("^(0[0-9]{2,3}|00852|00853)$"));
    return pattern.match(code).hasMatch();
}

} // namespace

Table placesFromTable(const QString& tsv)
{
    Table out;
    QStringList lines = tsv.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Clears the places already gathered, so a result with an error never carries half a table.
    // The index counts from 0 and the message from 1.
    auto fail = [&](qsizetype line, const QString& why) {
        out.places.clear();
        out.error = QStringLiteral("line %1: %2").arg(line + 1).arg(why);
        return out;
    };
    if (lines.isEmpty())
        return fail(0, QStringLiteral("empty table"));

    auto cells = [](QString line) {
        // Accepts CR LF as well as LF; otherwise the CR would stick to the last cell and the
        // header would not match.
        if (line.endsWith(u'\r'))
            line.chop(1);
        return line.split(u'\t');
    };
    if (cells(lines.first()) != kHeader)
        return fail(0, QStringLiteral("unexpected header"));

    QHash<QString, Division> divisions;
    QSet<QString> emitted; // name + codes, so a city's "市辖区" row does not repeat the city
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList c = cells(lines[i]);
        if (c.size() != kHeader.size())
            return fail(i, QStringLiteral("expected %1 columns, found %2").arg(kHeader.size()).arg(c.size()));
        const QString name = c[Name];
        if (name.isEmpty())
            return fail(i, QStringLiteral("empty name"));
        for (int col : { int(Name), int(Postal), int(Area) }) {
            // Zip.Cod has no escape for a quote, and the file holds code page 936 only.
            if (c[col].contains(u'"'))
                return fail(i, QStringLiteral("double quote in \"%1\"").arg(c[col]));
            if (!fitsCodePage(c[col]))
                return fail(i, QStringLiteral("\"%1\" has no form in code page 936").arg(c[col]));
        }

        if (!c[Area].isEmpty() && !isDialledAreaCode(c[Area]))
            return fail(i,
                QStringLiteral("area code \"%1\" is neither 0 and two or three digits nor 00852 / 00853")
                    .arg(c[Area]));

        // A row of level 1 keeps this empty parent, so its own name is its full name.
        Division parent;
        if (c[Level] != u"1") {
            auto it = divisions.constFind(c[Parent]);
            if (it == divisions.constEnd())
                return fail(i, QStringLiteral("parent %1 not listed before its child").arg(c[Parent]));
            parent = *it;
        }

        Division self;
        bool ownRecord = true;
        if (name == u"市辖区") {
            // Copies both names, so 长安区 below 石家庄市's 市辖区 row becomes 河北省石家庄市长安区.
            self = parent; // the city itself
        } else if (isGrouping(name)) {
            // Passes the parent's prefix through unchanged; with no own name, nothing is cut from
            // the children.
            self = Division { parent.fullName, QString() };
            ownRecord = false;
        } else {
            self = Division { joined(parent, name), name };
        }
        // Must come before the skips below, or children of a row without a record would not find
        // their parent.
        divisions.insert(c[Code], self);

        if (!ownRecord || (c[Postal].isEmpty() && c[Area].isEmpty()) || self.fullName.isEmpty())
            continue;
        Place p { self.fullName, c[Postal], c[Area] };
        // Cells were split at tabs, so a tab cannot occur inside a part and different records
        // cannot share a key.
        const QString key = p.name + u'\t' + p.postalCode + u'\t' + p.areaCode;
        if (emitted.contains(key))
            continue;
        emitted.insert(key);
        out.places.append(p);
    }
    return out;
}

// Does not check for quotes itself; places from placesFromTable have none.
QByteArray zipCodFile(const QList<Place>& places)
{
    QStringList lines;
    lines.reserve(places.size());
    const QString quoted = QStringLiteral("\"%1\",\"%2\",\"%3\"");
    for (const Place& p : places)
        lines.append(quoted.arg(p.name, p.postalCode, p.areaCode));
    return cp936::encodeLines(lines);
}

} // namespace velmora::zipcod
