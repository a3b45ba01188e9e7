#include "vcard/vcardreader.h"

#include "platform/cp936.h"
#include "platform/dates.h"
#include "search/pinyin.h"
#include "store/carduids.h"
#include "vcard/vcardwriter.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <thread>
#include <vector>

#include <sys/mman.h>

namespace velmora::vcard {

namespace {

using namespace Qt::StringLiterals;

QString s(const char16_t* t)
{
    return QString::fromUtf16(t);
}

bool hasCjk(const QString& t)
{
    for (QChar c : t)
        if (c.unicode() >= 0x2E80)
            return true;
    return false;
}

// The card being filled and what it could not take as given.
class Mapper
{
public:
    Mapper(ImportedCard& out, Version v)
        : m_out(out)
        , m_v(v)
    {
    }

    // Bytes that decode to no text are no bytes at all.
    bool isFree(Field f, int element = 0) const { return m_out.card.visible(f, element).isEmpty(); }

    // `original`: the text the report shows as what the file held; the value itself when empty.
    void put(Field f, const QString& value, int element = 0, const QString& original = {})
    {
        QString v = value;
        const bool lineBreaks = f != Field::Note
            && std::any_of(v.cbegin(), v.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; });
        if (lineBreaks) {
            // One-line fields keep their text on one line.
            v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            v.replace(u'\r', u' ').replace(u'\n', u' ');
        }
        // Held as given: it reads back as the value without its end spaces.
        if (m_out.card.setText(f, v, element) && !lineBreaks)
            return;
        const QString stored = m_out.card.text(f, element);
        const QString wanted = trimSpaces(value);
        if (stored == wanted)
            return;
        QStringList why;
        if (v != value)
            why << s(u"换行改为空格");
        const QString trimmed = trimSpaces(v);
        if (cp936::decode(cp936::encode(trimmed)) != trimmed)
            why << s(u"代码页936不能表示的字符改为“?”");
        if (cp936::byteLength(trimmed) > fieldInfo(f).width)
            why << s(u"超过%1字节，截短").arg(fieldInfo(f).width);
        if (trimmed.contains(QChar(0)))
            why << s(u"NUL 字符和它后面的内容不能保存");
        if (why.isEmpty())
            why << s(u"保存的内容与原值不同");
        m_out.changes.append(
            { fieldCaption(f), original.isEmpty() ? wanted : trimSpaces(original), stored, why.join(u'，') });
    }

    // The next free element of a list field; false when the field is full.
    bool putNext(Field f, const QString& value)
    {
        for (int i = 0; i < fieldInfo(f).count; ++i) {
            if (isFree(f, i)) {
                put(f, value, i);
                return true;
            }
        }
        return false;
    }

    void putOrNote(Field f, const QString& value, const char16_t* caption)
    {
        if (value.isEmpty())
            return;
        if (!putNext(f, value))
            toNote(QString::fromUtf16(caption), value);
    }

    void toNote(const QString& caption, const QString& value)
    {
        if (trimSpaces(value).isEmpty())
            return;
        const QString line = caption + s(u"：") + value;
        m_extra << line;
        m_out.changes.append({ s(u"备注"), line, s(u"写入备注"), s(u"没有相应的栏目") });
    }

    void finishNote(const QStringList& notes)
    {
        // The notes one per line, every line end (CR LF, CR or LF) made CR LF, in one pass.
        const QStringList* const lists[] = { &notes, &m_extra };
        QString note;
        qsizetype size = 0;
        for (const QStringList* list : lists)
            for (const QString& t : *list)
                size += t.size() + 2;
        note.reserve(size + size / 8);
        bool firstLine = true;
        for (const QStringList* list : lists) {
            for (const QString& t : *list) {
                if (!firstLine)
                    note += u"\r\n";
                firstLine = false;
                const QChar* c = t.constData();
                const QChar* const end = c + t.size();
                while (c != end) {
                    const QChar* run = c;
                    while (c != end && *c != u'\r' && *c != u'\n')
                        ++c;
                    note.append(run, c - run);
                    if (c == end)
                        break;
                    if (*c == u'\r' && c + 1 != end && c[1] == u'\n')
                        ++c;
                    ++c;
                    note += u"\r\n";
                }
            }
        }
        if (!note.isEmpty())
            put(Field::Note, note);
    }

    Version version() const { return m_v; }
    ImportedCard& out() { return m_out; }

private:
    ImportedCard& m_out;
    Version m_v;
    QStringList m_extra;
};

// Apple's and others' "item1.X-ABLabel" names the use of the grouped property.
QStringList labelTypes(const RawCard& raw, const Property& p)
{
    if (p.group.isEmpty())
        return {};
    for (const Property& q : raw.properties) {
        if (q.name != u"X-ABLABEL"_s || q.group.compare(p.group, Qt::CaseInsensitive) != 0)
            continue;
        const QString l = q.value.toLower();
        QStringList t;
        if (l.contains(u"work") || l.contains(u"工作") || l.contains(u"公司") || l.contains(u"单位"))
            t << QStringLiteral("work");
        if (l.contains(u"home") || l.contains(u"住宅") || l.contains(u"家"))
            t << QStringLiteral("home");
        if (l.contains(u"mobile") || l.contains(u"手机"))
            t << QStringLiteral("cell");
        if (l.contains(u"fax") || l.contains(u"传真"))
            t << QStringLiteral("fax");
        if (l.contains(u"pager") || l.contains(u"传呼"))
            t << QStringLiteral("pager");
        return t;
    }
    return {};
}

// The X-ABLabel of a grouped property as people read it: "_$!<Anniversary>!$_" is "Anniversary".
QString labelText(const RawCard& raw, const Property& p)
{
    if (p.group.isEmpty())
        return {};
    for (const Property& q : raw.properties) {
        if (q.name != u"X-ABLABEL"_s || q.group.compare(p.group, Qt::CaseInsensitive) != 0)
            continue;
        QString l = unescapeText(q.value, raw.version).trimmed();
        if (l.startsWith(u"_$!<"_s) && l.endsWith(u">!$_"_s))
            l = l.mid(4, l.size() - 8);
        return l;
    }
    return {};
}

// What the note calls the properties of other programs that have no field here.
QString noteCaption(const QString& name)
{
    static const QHash<QString, QString> captions {
        { QStringLiteral("X-ABDATE"), QStringLiteral("日期") },
        { QStringLiteral("X-ABRELATEDNAMES"), QStringLiteral("相关的人") },
        { QStringLiteral("X-SOCIALPROFILE"), QStringLiteral("社交账号") },
        { QStringLiteral("X-MS-IMADDRESS"), QStringLiteral("即时通讯") },
        { QStringLiteral("CATEGORIES"), QStringLiteral("分类") },
    };
    return captions.value(name, name);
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

// The parts of an ADR value, each part's list values (split at unescaped
// commas) joined by a space; an escaped comma is a comma. 2.1 has no lists.
QStringList addressParts(const QString& value, Version v)
{
    QStringList parts;
    qsizetype start = 0;
    auto take = [&](qsizetype end) {
        const QStringView raw = QStringView(value).mid(start, end - start);
        parts << (v == Version::V21 ? unescapeText(raw, v) : splitValue(raw, u',', v).join(u' '));
        start = end + 1;
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\')
            ++i;
        else if (value[i] == u';')
            take(i);
    }
    take(value.size());
    return parts;
}

// A URL as stored: the characters the writer percent-encodes for readers of
// text values (",", ";", "\\", line breaks) as themselves again.
QString uriValue(QString value)
{
    if (!value.contains(u'%'))
        return value;
    for (const auto& [code, c] : { std::pair { u"%2C", u',' }, std::pair { u"%3B", u';' },
             std::pair { u"%5C", u'\\' }, std::pair { u"%0D", u'\r' }, std::pair { u"%0A", u'\n' } })
        value.replace(QString::fromUtf16(code), QString(QChar(c)), Qt::CaseInsensitive);
    return value;
}

// A TEL value as a number to store: a tel: URI's parameters dropped but its
// extension kept, "010-12345678转102".
QString telephoneText(const QString& value)
{
    QString tel = value.trimmed();
    if (!tel.startsWith(u"tel:"_s, Qt::CaseInsensitive))
        return tel;
    const QStringList parts = tel.mid(4).split(u';');
    QString out = QUrl::fromPercentEncoding(parts[0].toUtf8());
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i].startsWith(u"ext="_s, Qt::CaseInsensitive) && parts[i].size() > 4)
            out += s(u"转") + QUrl::fromPercentEncoding(parts[i].mid(4).toUtf8());
    return out;
}

// An address in one text: Chinese addresses from the largest place down,
// others in their own order with commas.
QString addressText(const QStringList& c)
{
    auto at = [&](int i) { return i < c.size() ? c[i] : QString(); };
    const QString pobox = at(0), ext = at(1), street = at(2), locality = at(3), region = at(4),
                  country = at(6);
    if (pobox.isEmpty() && ext.isEmpty() && locality.isEmpty() && region.isEmpty() && country.isEmpty())
        return street;
    const QStringList all { pobox, ext, street, locality, region, country };
    if (hasCjk(all.join(QString())))
        return joinParts({ country, region, locality, street, ext, pobox }, QString());
    return joinParts({ street, ext, pobox, locality, region, country }, QStringLiteral(", "));
}

// "YYYYMMDD" or "YYYY-MM-DD", with or without a time after "T"; other texts as written.
QString isoBirthday(const QString& value)
{
    QString v = value.trimmed();
    if (const std::optional<MonthDay> md = parseYearless(v))
        return yearlessText(*md);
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
    return y >= 1000 && y <= 9999 ? QString::fromUtf16(text, 10) : d.toString(Qt::ISODate);
}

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

void mapCard(const RawCard& raw, ImportedCard& out)
{
    if (raw.cutOff)
        out.changes.append({ s(u"名片"), QStringLiteral("END:VCARD"), s(u"没有"),
            s(u"文件在这张名片的中间结束，名片可能不完整") });
    // A card without a sex starts as the editor starts a new card: a man.
    out.card.setSex(true);
    Mapper m(out, raw.version);
    const Version v = raw.version;
    auto text = [&](const Property& p) { return unescapeText(p.value, v); };
    auto first = [&](QStringView name) -> const Property* {
        for (const Property& p : raw.properties)
            if (p.name == name)
                return &p;
        return nullptr;
    };
    auto firstText = [&](QStringView name) {
        const Property* p = first(name);
        return p ? text(*p) : QString();
    };

    // Names.
    QString fnOwn, fnEnglish;
    bool anyFn = false;
    for (const Property& p : raw.properties) {
        if (p.name != u"FN"_s)
            continue;
        anyFn = true;
        QString& target = p.param(u"LANGUAGE"_s).startsWith(u"en"_s, Qt::CaseInsensitive) ? fnEnglish : fnOwn;
        if (target.isEmpty())
            target = text(p);
    }
    const Property* n = first(u"N"_s);
    const QStringList nParts = n ? splitValue(n->value, u';', v) : QStringList();
    const QString family = nParts.value(0).trimmed(), given = nParts.value(1).trimmed();
    QString ename = first(xprop::EName) ? firstText(xprop::EName) : fnEnglish;
    // Every NICKNAME's values in order: the first is the nickname, the others go into the note.
    QStringList nicknames;
    for (const Property& p : raw.properties)
        if (p.name == u"NICKNAME"_s)
            nicknames << splitValue(p.value, u',', v);
    QString webName = nicknames.value(0).trimmed();
    QString name = fnOwn;
    // FN stood in for a card without a Chinese name (N empty, or the English name's parts).
    if (n && (fnOwn == ename || fnOwn == webName)
        && ((family.isEmpty() && given.isEmpty()) || (fnOwn == ename && !hasCjk(family + given))))
        name.clear();
    if (!anyFn && (!family.isEmpty() || !given.isEmpty()))
        name = hasCjk(family + given) ? family + given : joinParts({ given, family }, QStringLiteral(" "));
    // A name in Latin letters is an English name, kept there whole.
    if (ename.isEmpty() && !name.isEmpty() && !hasCjk(name))
        ename = name;
    // The nickname that stands for the English name where FN could not hold it is that name.
    if (englishNameAsNickname(v, name.trimmed(), ename.trimmed())) {
        for (qsizetype i = nicknames.size() - 1; i >= 0; --i) {
            if (nicknames[i].trimmed() == ename.trimmed()) {
                nicknames.removeAt(i);
                break;
            }
        }
        webName = nicknames.value(0).trimmed();
    }
    m.put(Field::Name, name);
    // Kept beside the card where its name alone would be split otherwise (东;方红).
    if (const QString stored = out.card.text(Field::Name); hasCjk(family) && stored.startsWith(family)
        && stored.size() > family.size() && familyName(stored) != family)
        out.family = family;
    m.put(Field::EnglishName, ename);
    m.put(Field::Nickname, webName);
    // A contact group (4.0's KIND, Apple's 3.0 form) has members, not a person's fields.
    const QString kind = (first(u"KIND"_s) ? firstText(u"KIND"_s) : firstText(u"X-ADDRESSBOOKSERVER-KIND"_s))
                             .trimmed()
                             .toLower();
    if (kind == u"group"_s) {
        out.refused = s(u"这是一个联系人分组（KIND:group），不是名片，没有导入");
        out.changes.clear();
        return;
    }
    for (qsizetype i = 1; i < nicknames.size(); ++i)
        m.toNote(s(u"网名"), nicknames[i]);

    QString pinyin = joinParts(
        { firstText(u"X-PHONETIC-LAST-NAME"_s), firstText(u"X-PHONETIC-FIRST-NAME"_s) }, QStringLiteral(" "));
    if (pinyin.isEmpty() && n)
        pinyin = joinParts(n->param(u"SORT-AS"_s).split(u','), QStringLiteral(" "));
    m.put(Field::NamePinyin, pinyin);

    if (const Property* g = first(u"GENDER"_s)) {
        const QString sex = splitValue(g->value, u';', v).value(0).trimmed().toUpper();
        if (sex == u"M"_s || sex == u"F"_s)
            out.card.setSex(sex == u"M"_s);
        else if (!text(*g).isEmpty())
            m.toNote(s(u"性别"), text(*g));
        out.sexUnknown = sex != u"M"_s && sex != u"F"_s;
    } else if (const Property* x = first(u"X-GENDER"_s)) {
        const QString sex = text(*x).trimmed().toLower();
        static const QSet<QString> sexes { QStringLiteral("male"), QStringLiteral("m"), QStringLiteral("男"),
            QStringLiteral("female"), QStringLiteral("f"), QStringLiteral("女") };
        if (sex == u"male"_s || sex == u"m"_s || sex == u"男"_s)
            out.card.setSex(true);
        else if (sex == u"female"_s || sex == u"f"_s || sex == u"女"_s)
            out.card.setSex(false);
        else
            m.toNote(s(u"性别"), text(*x));
        out.sexUnknown = !sexes.contains(sex);
    } else {
        out.sexUnknown = true;
    }
    if (out.sexUnknown)
        out.changes.append(
            { fieldCaption(Field::Sex), QString(), sexText(true), s(u"vCard 中没有性别，按新名片记为男") });

    if (first(xprop::Birthday)) {
        m.put(Field::Birthday, firstText(xprop::Birthday));
    } else if (const Property* b = first(u"BDAY"_s)) {
        QString birthday = isoBirthday(text(*b));
        // Apple's year that stands for none: 1604-01-18 with X-APPLE-OMIT-YEAR=1604.
        const QString omitted = b->param(u"X-APPLE-OMIT-YEAR"_s).trimmed();
        if (const std::optional<QDate> d = parseDate(birthday);
            d && !omitted.isEmpty() && omitted == QString::number(d->year())) {
            const QString yearless = yearlessText({ d->month(), d->day() });
            out.changes.append({ fieldCaption(Field::Birthday), text(*b).trimmed(), yearless,
                s(u"年份 %1 表示没有年份").arg(omitted) });
            birthday = yearless;
        }
        m.put(Field::Birthday, birthday);
    }

    // The fields of our own extension properties, found in one pass and put in their order.
    constexpr size_t PlainCount = std::size(xprop::plainFields);
    std::array<const Property*, PlainCount> plain {};
    static const std::array<QString, PlainCount> plainNames = [] {
        std::array<QString, PlainCount> names;
        for (size_t i = 0; i < PlainCount; ++i)
            names[i] = QString::fromUtf16(xprop::plainFields[i].first);
        return names;
    }();
    for (const Property& p : raw.properties)
        if (p.name.startsWith(u"X-VELMORA-"_s))
            for (size_t i = 0; i < PlainCount; ++i)
                if (!plain[i] && p.name == plainNames[i])
                    plain[i] = &p;
    for (size_t i = 0; i < PlainCount; ++i)
        if (plain[i])
            m.put(xprop::plainFields[i].second, text(*plain[i]));

    QStringList notes;
    QString zipHome, zipWork;
    bool titleSeen = false, roleSeen = false, orgSeen = false, photoSeen = false;
    static const QSet<QString> ignored {
        QStringLiteral("PRODID"),
        QStringLiteral("UID"),
        QStringLiteral("REV"),
        QStringLiteral("KIND"),
        QStringLiteral("SOURCE"),
        QStringLiteral("NAME"),
        QStringLiteral("PROFILE"),
        QStringLiteral("MAILER"),
        QStringLiteral("CLIENTPIDMAP"),
        QStringLiteral("X-ADDRESSBOOKSERVER-KIND"),
        QStringLiteral("X-ADDRESSBOOKSERVER-MEMBER"),
        QStringLiteral("LABEL"),
        QStringLiteral("SORT-STRING"),
        QStringLiteral("X-ABLABEL"),
        QStringLiteral("X-ABUID"),
        QStringLiteral("X-ABSHOWAS"),
        QStringLiteral("X-ABADR"),
        QStringLiteral("FN"),
        QStringLiteral("N"),
        QStringLiteral("NICKNAME"),
        QStringLiteral("GENDER"),
        QStringLiteral("X-GENDER"),
        QStringLiteral("BDAY"),
        QStringLiteral("X-PHONETIC-LAST-NAME"),
        QStringLiteral("X-PHONETIC-FIRST-NAME"),
        QStringLiteral("X-PHONETIC-MIDDLE-NAME"),
        QStringLiteral("XML"),
    };
    static const QSet<QString> kept {
        QStringLiteral("ANNIVERSARY"),
        QStringLiteral("RELATED"),
        QStringLiteral("TZ"),
        QStringLiteral("GEO"),
        QStringLiteral("LANG"),
        QStringLiteral("MEMBER"),
        QStringLiteral("X-ANNIVERSARY"),
        QStringLiteral("X-SPOUSE"),
        QStringLiteral("X-ASSISTANT"),
        QStringLiteral("X-MANAGER"),
        QStringLiteral("X-AIM"),
        QStringLiteral("X-JABBER"),
        QStringLiteral("X-MSN"),
        QStringLiteral("X-YAHOO"),
        QStringLiteral("X-SKYPE"),
        QStringLiteral("X-GOOGLE-TALK"),
        QStringLiteral("X-WECHAT"),
        QStringLiteral("X-ABDATE"),
        QStringLiteral("X-ABRELATEDNAMES"),
        QStringLiteral("X-SOCIALPROFILE"),
        QStringLiteral("X-MS-IMADDRESS"),
    };
    // Our own CATEGORIES is the folder the card came from; the import's folder takes its place.
    const bool ours = firstText(u"PRODID"_s).startsWith(u"-//Velmora//"_s);

    // The preferred first (PREF=1 before PREF=2 before none; TYPE=pref as 1),
    // so that they take the first field of their kind: the PREF=1 mobile is the mobile.
    QList<const Property*> ordered;
    ordered.reserve(raw.properties.size());
    for (const Property& p : raw.properties)
        ordered << &p;
    auto rank = [](const Property* p) {
        bool ok = false;
        const int pref = p->param(u"PREF"_s).toInt(&ok);
        return ok && pref >= 1 && pref <= 100 ? pref : p->hasType(u"pref"_s) ? 1 : 101;
    };
    std::stable_sort(ordered.begin(), ordered.end(),
        [&](const Property* a, const Property* b) { return rank(a) < rank(b); });

    for (const Property* at : ordered) {
        const Property& p = *at;
        const QString& key = p.name;
        if (key.startsWith(u"X-VELMORA-"_s) || ignored.contains(key))
            continue;
        // The uses (TYPE) matter to the properties with several fields to go to.
        QStringList types;
        if (key == u"TEL"_s || key == u"EMAIL"_s || key == u"URL"_s || key == u"ADR"_s) {
            types = p.types();
            types << labelTypes(raw, p);
        }
        auto has = [&](const QString& t) { return types.contains(t); };
        const bool work = has(u"work"_s);
        if (key == u"TEL"_s) {
            const QString tel = telephoneText(text(p));
            if (has(u"fax"_s)) {
                if (!work && m.isFree(Field::Fax))
                    m.put(Field::Fax, tel);
                else
                    m.putOrNote(Field::CompanyFax, tel, u"传真");
            } else if (has(u"pager"_s)) {
                m.putOrNote(Field::Pager, tel, u"传呼");
            } else if ((has(u"cell"_s) || has(u"iphone"_s)) && m.isFree(Field::Mobile)) {
                m.put(Field::Mobile, tel);
            } else if (work) {
                m.putOrNote(Field::CompanyPhone, tel, u"公司电话");
            } else {
                m.putOrNote(Field::Phone, tel, u"私人电话");
            }
        } else if (key == u"EMAIL"_s) {
            m.putOrNote(work ? Field::CompanyEmail : Field::Email, text(p).trimmed(),
                work ? u"公司MAIL" : u"私人MAIL");
        } else if (key == u"URL"_s) {
            m.putOrNote(work ? Field::CompanyWebsite : Field::HomePage, uriValue(text(p).trimmed()),
                work ? u"公司主页" : u"个人主页");
        } else if (key == u"ADR"_s) {
            const QStringList c = addressParts(p.value, v);
            const QString address = addressText(c);
            // What the report calls the original: the file's parts, as they are there.
            const QString original = joinParts(c, QStringLiteral("; "));
            const QString zip = c.value(5).trimmed();
            const Field main = work ? Field::CompanyAddress : Field::HomeAddress;
            const Field letter = work ? Field::CompanyMailingAddress : Field::MailingAddress;
            // 4.0 has no "postal": this program marks its mailing addresses itself.
            const bool postal = has(u"postal"_s) || !p.param(u"X-VELMORA-POSTAL"_s).isEmpty();
            const Field want = postal ? letter : main;
            // One address a field: a second one goes into the note, never into the mailing address.
            if (!address.isEmpty()) {
                if (m.isFree(want))
                    m.put(want, address, 0, original);
                else
                    m.toNote(postal ? (work ? s(u"单位联系地址") : s(u"联系地址"))
                                    : (work ? s(u"单位地址") : s(u"住宅地址")),
                        address);
            }
            QString& seenZip = work ? zipWork : zipHome;
            if (!zip.isEmpty()) {
                if (seenZip.isEmpty()) {
                    seenZip = zip;
                    m.put(work ? Field::CompanyPostalCode : Field::PostalCode, zip);
                } else if (seenZip != zip) {
                    m.toNote(s(u"邮政编码"), zip);
                }
            }
        } else if (key == u"ORG"_s) {
            const QStringList parts = splitValue(p.value, u';', v);
            if (orgSeen) {
                m.toNote(s(u"所在单位"), joinParts(parts, QStringLiteral(" ")));
            } else {
                orgSeen = true;
                m.put(Field::Company, parts.value(0));
                m.put(Field::Department, joinParts(parts.mid(1), QStringLiteral(" ")));
            }
        } else if (key == u"TITLE"_s) {
            if (titleSeen)
                m.toNote(s(u"现任职务"), text(p));
            else
                m.put(Field::Position, text(p));
            titleSeen = true;
        } else if (key == u"ROLE"_s) {
            if (roleSeen)
                m.toNote(s(u"职称"), text(p));
            else
                m.put(Field::ProfessionalTitle, text(p));
            roleSeen = true;
        } else if (key == u"NOTE"_s) {
            notes << text(p);
        } else if (key == u"PHOTO"_s) {
            QString uri;
            const QByteArray data = photoBytes(p, &uri);
            if (!uri.isEmpty()) {
                m.toNote(s(u"照片"), uri);
            } else if (photoSeen || photoMimeType(data).isEmpty()) {
                out.changes.append({ s(u"照片"), s(u"%1 字节").arg(data.size()), s(u"没有导入"),
                    photoSeen ? s(u"只取第一张照片") : s(u"不是能显示的图片") });
            } else {
                photoSeen = true;
                out.photo = data;
                out.photoFile = photoFileName(data);
                out.card.setText(Field::Photo, out.photoFile);
            }
        } else if (key == u"IMPP"_s || key == u"X-ICQ"_s || key == u"X-QQ"_s) {
            const QString value = text(p).trimmed();
            const QString scheme = key == u"X-ICQ"_s ? QStringLiteral("icq")
                : key == u"X-QQ"_s                   ? QStringLiteral("qq")
                                                     : value.section(u':', 0, 0).toLower();
            const QString id = key == u"IMPP"_s ? value.section(u':', 1) : value;
            const bool icq = scheme == u"icq"_s;
            const bool qq = scheme == u"qq"_s || scheme == u"x-qq"_s || scheme == u"tencent"_s;
            // Written beside the field's own property (ours, or X-ICQ): the same number once.
            if ((icq && out.card.text(Field::IcqNumber) == trimSpaces(id))
                || (qq && out.card.text(Field::OicqNumber) == trimSpaces(id)))
                continue;
            if (icq && m.isFree(Field::IcqNumber))
                m.put(Field::IcqNumber, id);
            else if (qq && m.isFree(Field::OicqNumber))
                m.put(Field::OicqNumber, id);
            else
                m.toNote(key, value);
        } else if (key == u"X-ANDROID-CUSTOM"_s) {
            // "vnd.android.cursor.item/nickname;Nick;1;;…": a type, then its value.
            const QStringList parts = splitValue(p.value, u';', v);
            const QString type = parts.value(0).section(u'/', -1).trimmed().toLower();
            const QString value = parts.value(1).trimmed();
            if (type == u"nickname"_s && m.isFree(Field::Nickname))
                m.put(Field::Nickname, value);
            else
                m.toNote(type == u"nickname"_s ? s(u"网名") : key + u' ' + type, value);
        } else if (key == u"CATEGORIES"_s) {
            if (!ours)
                m.toNote(noteCaption(key), splitValue(p.value, u',', v).join(QStringLiteral(", ")));
        } else if (!p.isBinary && (kept.contains(key) || !key.startsWith(u"X-"_s))) {
            QString caption = noteCaption(key);
            QString what = p.param(u"TYPE"_s);
            if (const QString label = labelText(raw, p); !label.isEmpty())
                what = label;
            if (!what.isEmpty() && caption != key)
                caption += s(u"（%1）").arg(what);
            m.toNote(caption, text(p));
        }
    }
    if (const Property* u = first(u"UID"_s)) {
        const QString uid = text(*u).trimmed();
        if (CardUids::isValidUid(uid))
            out.uid = uid;
        else if (!uid.isEmpty())
            out.changes.append({ QStringLiteral("UID"), uid, s(u"新的 UID"), s(u"不能用作 UID") });
    }
    if (const Property* c = first(u"CATEGORIES"_s))
        out.categories = splitValue(c->value, u',', v).join(QStringLiteral(", "));
    m.finishNote(notes);
}

} // namespace

QString fieldCaption(Field f)
{
    static const char16_t* const captions[FieldCount] = {
        u"中文名字",
        u"网名",
        u"英文名字",
        u"姓名拼音",
        u"性别",
        u"生日",
        u"民族",
        u"ICQ",
        u"血型",
        u"特长",
        u"喜好",
        u"手机",
        u"传真",
        u"私人电话",
        u"私人BP",
        u"私人MAIL",
        u"个人主页",
        u"联系地址",
        u"住宅地址",
        u"乘车路线",
        u"邮政编码",
        u"备注",
        u"OICQ",
        u"照片",
        u"职称",
        u"公司电话",
        u"公司传真",
        u"公司MAIL",
        u"公司主页",
        u"所在单位",
        u"所在部门",
        u"现任职务",
        u"单位领导",
        u"单位地址",
        u"单位乘车路线",
        u"单位联系地址",
        u"单位邮政编码",
        u"单位税号",
        u"开户行",
        u"帐号",
    };
    return QString::fromUtf16(captions[int(f)]);
}

QString photoFileName(const QByteArray& photo)
{
    static const QMimeDatabase db;
    const QString suffix = db.mimeTypeForData(photo).preferredSuffix();
    const QByteArray hash = QCryptographicHash::hash(photo, QCryptographicHash::Sha1).toHex().left(12);
    // The Photo field holds 20 bytes: "vc" + 12 + "." + a suffix of up to 4.
    return QStringLiteral("vc") + QString::fromLatin1(hash) + u'.'
        + (suffix.isEmpty() ? QStringLiteral("img") : suffix.left(4));
}

ReadResult readVcards(QByteArrayView bytes, int threads)
{
    // A file of many cards is read in pieces side by side; small ones are not
    // worth a thread.
    if (threads == 0)
        threads = bytes.size() < (1 << 20) ? 1 : int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    ReadResult r;
    const QByteArray text = normalisedText(bytes);
    QList<qsizetype> counts;
    const QList<QByteArrayView> pieces
        = threads > 1 ? cardPieces(text, threads, &counts) : QList<QByteArrayView> { text };
    if (pieces.size() > 1) {
        const qsizetype total = std::accumulate(counts.cbegin(), counts.cend(), qsizetype(0));
        r.cards.resize(total);
        ImportedCard* const out = r.cards.data();
        std::vector<char> agreed(size_t(pieces.size()), 0);
        std::vector<char> found(size_t(pieces.size()), 0);
        std::vector<std::thread> workers;
        qsizetype first = 0;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            workers.emplace_back([&, i, first] {
                qsizetype at = first;
                const qsizetype end = first + counts[i];
                found[size_t(i)] = parseText(pieces[i], [&](const RawCard& c) {
                    if (at < end)
                        mapCard(c, out[at]);
                    ++at;
                });
                agreed[size_t(i)] = at == end;
            });
            first += counts[i];
        }
        for (std::thread& w : workers)
            w.join();
        if (std::all_of(agreed.cbegin(), agreed.cend(), [](char a) { return a != 0; })) {
            r.isVcard = std::any_of(found.cbegin(), found.cend(), [](char f) { return f != 0; });
            return r;
        }
        r.cards.clear(); // the pieces did not read as counted: read the whole
    }
    // Grown as the cards come: a reservation from the file's size would take
    // many times the file for a file of small cards.
    r.isVcard = parseText(text, [&](const RawCard& c) {
        // Mapped in place: a card is 6 KB.
        r.cards.emplaceBack();
        mapCard(c, r.cards.last());
    });
    return r;
}

bool forEachVcard(QByteArrayView bytes, const std::function<void(ImportedCard& card)>& take)
{
    const QByteArray text = normalisedText(bytes);
    return parseText(text, [&](const RawCard& c) {
        ImportedCard card;
        mapCard(c, card);
        take(card);
    });
}

} // namespace velmora::vcard
