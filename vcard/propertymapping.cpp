#include "vcard/propertymapping.h"

#include "platform/dates.h"
#include "search/pinyin.h"
#include "store/carduids.h"
#include "vcard/cardmapper.h"
#include "vcard/importvalues.h"
#include "vcard/vcardwriter.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>

namespace velmora::vcard {

namespace {

using namespace Qt::StringLiterals;

QString s(const char16_t* t)
{
    return QString::fromUtf16(t);
}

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

// One card being mapped: its vCard, the card it fills, and what the
// property handlers have met so far.
struct CardMapping
{
    CardMapping(const RawCard& from, ImportedCard& into)
        : raw(from)
        , out(into)
        , m(into)
    {
    }

    const RawCard& raw;
    ImportedCard& out;
    CardMapper m;
    QStringList notes; // the NOTE values, in order
    QString zipHome, zipWork; // the first postal code of each kind
    bool titleSeen = false, roleSeen = false, orgSeen = false, photoSeen = false;
    bool ours = false; // written by this program

    Version version() const { return raw.version; }
    QString text(const Property& p) const { return unescapeText(p.value, raw.version); }
    const Property* first(QStringView name) const
    {
        for (const Property& p : raw.properties)
            if (p.name == name)
                return &p;
        return nullptr;
    }
    QString firstText(QStringView name) const
    {
        const Property* p = first(name);
        return p ? text(*p) : QString();
    }
    // The uses (TYPE and the X-ABLabel of its group) of a property with several fields to go to.
    QStringList uses(const Property& p) const { return p.types() + labelTypes(raw, p); }
};

// ---- the card's names, sex, birthday and own fields: each from the properties together

// FN, N, the English name and the nicknames.
void mapNames(CardMapping& c)
{
    ImportedCard& out = c.out;
    const Version v = c.version();
    QString fnOwn, fnEnglish;
    bool anyFn = false;
    for (const Property& p : c.raw.properties) {
        if (p.name != u"FN"_s)
            continue;
        anyFn = true;
        QString& target = p.param(u"LANGUAGE"_s).startsWith(u"en"_s, Qt::CaseInsensitive) ? fnEnglish : fnOwn;
        if (target.isEmpty())
            target = c.text(p);
    }
    const Property* n = c.first(u"N"_s);
    const QStringList nParts = n ? splitValue(n->value, u';', v) : QStringList();
    const QString family = nParts.value(0).trimmed(), given = nParts.value(1).trimmed();
    QString ename = c.first(xprop::EName) ? c.firstText(xprop::EName) : fnEnglish;
    // Every NICKNAME's values in order: the first is the nickname, the others go into the note.
    QStringList nicknames;
    for (const Property& p : c.raw.properties)
        if (p.name == u"NICKNAME"_s)
            nicknames << splitValue(p.value, u',', v);
    QString webName = nicknames.value(0).trimmed();
    QString name = fnOwn;
    const bool noNameInN = family.isEmpty() && given.isEmpty();
    if (c.ours) {
        // Our FN is the Chinese name whenever N holds it. Without one it stands in: N is empty, or
        // (before the English name's FN was marked as such) N holds the English name's parts.
        if (n && (noNameInN || (fnOwn == ename && QStringList { family, given } == westernNameParts(ename))))
            name.clear();
    } else if (n && (fnOwn == ename || fnOwn == webName)
        && (noNameInN || (fnOwn == ename && !hasCjk(family + given)))) {
        // FN stood in for a card without a Chinese name (N empty, or the English name's parts).
        name.clear();
    }
    if (!anyFn && !noNameInN)
        name = hasCjk(family + given) ? family + given : joinParts({ given, family }, QStringLiteral(" "));
    // A name in Latin letters is an English name, kept there whole; ours writes the English name apart.
    if (!c.ours && ename.isEmpty() && !name.isEmpty() && !hasCjk(name))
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
    c.m.put(Field::Name, name);
    // Kept beside the card where its name alone would be split otherwise (东;方红).
    if (const QString stored = out.card.text(Field::Name); hasCjk(family) && stored.startsWith(family)
        && stored.size() > family.size() && familyName(stored) != family)
        out.family = family;
    c.m.put(Field::EnglishName, ename);
    c.m.put(Field::Nickname, webName);
    for (qsizetype i = 1; i < nicknames.size(); ++i)
        c.m.toNote(s(u"网名"), nicknames[i]);
}

// A contact group (4.0's KIND, Apple's 3.0 form) has members, not a person's fields.
bool isGroup(const CardMapping& c)
{
    const QString kind
        = (c.first(u"KIND"_s) ? c.firstText(u"KIND"_s) : c.firstText(u"X-ADDRESSBOOKSERVER-KIND"_s))
              .trimmed()
              .toLower();
    return kind == u"group"_s;
}

void mapPinyin(CardMapping& c)
{
    QString pinyin
        = joinParts({ c.firstText(u"X-PHONETIC-LAST-NAME"_s), c.firstText(u"X-PHONETIC-FIRST-NAME"_s) },
            QStringLiteral(" "));
    const Property* n = c.first(u"N"_s);
    if (pinyin.isEmpty() && n)
        pinyin = joinParts(n->param(u"SORT-AS"_s).split(u','), QStringLiteral(" "));
    c.m.put(Field::NamePinyin, pinyin);
}

void mapSex(CardMapping& c)
{
    ImportedCard& out = c.out;
    if (const Property* g = c.first(u"GENDER"_s)) {
        const QString sex = splitValue(g->value, u';', c.version()).value(0).trimmed().toUpper();
        if (sex == u"M"_s || sex == u"F"_s)
            out.card.setSex(sex == u"M"_s);
        else if (!c.text(*g).isEmpty())
            c.m.toNote(s(u"性别"), c.text(*g));
        out.sexUnknown = sex != u"M"_s && sex != u"F"_s;
    } else if (const Property* x = c.first(u"X-GENDER"_s)) {
        const QString sex = c.text(*x).trimmed().toLower();
        static const QSet<QString> sexes { QStringLiteral("male"), QStringLiteral("m"), QStringLiteral("男"),
            QStringLiteral("female"), QStringLiteral("f"), QStringLiteral("女") };
        if (sex == u"male"_s || sex == u"m"_s || sex == u"男"_s)
            out.card.setSex(true);
        else if (sex == u"female"_s || sex == u"f"_s || sex == u"女"_s)
            out.card.setSex(false);
        else
            c.m.toNote(s(u"性别"), c.text(*x));
        out.sexUnknown = !sexes.contains(sex);
    } else {
        out.sexUnknown = true;
    }
    if (out.sexUnknown)
        out.changes.append(
            { fieldCaption(Field::Sex), QString(), sexText(true), s(u"vCard 中没有性别，按新名片记为男") });
}

void mapBirthday(CardMapping& c)
{
    if (c.first(xprop::Birthday)) {
        c.m.put(Field::Birthday, c.firstText(xprop::Birthday));
    } else if (const Property* b = c.first(u"BDAY"_s)) {
        QString birthday = isoBirthday(c.text(*b));
        // Apple's year that stands for none: 1604-01-18 with X-APPLE-OMIT-YEAR=1604.
        const QString omitted = b->param(u"X-APPLE-OMIT-YEAR"_s).trimmed();
        if (const std::optional<QDate> d = parseDate(birthday);
            d && !omitted.isEmpty() && omitted == QString::number(d->year())) {
            const QString yearless = yearlessText({ d->month(), d->day() });
            c.out.changes.append({ fieldCaption(Field::Birthday), c.text(*b).trimmed(), yearless,
                s(u"年份 %1 表示没有年份").arg(omitted) });
            birthday = yearless;
        }
        c.m.put(Field::Birthday, birthday);
    }
}

// The fields of our own extension properties, found in one pass and put in their order.
void mapOwnFields(CardMapping& c)
{
    constexpr size_t PlainCount = std::size(xprop::plainFields);
    std::array<const Property*, PlainCount> plain {};
    static const std::array<QString, PlainCount> plainNames = [] {
        std::array<QString, PlainCount> names;
        for (size_t i = 0; i < PlainCount; ++i)
            names[i] = QString::fromUtf16(xprop::plainFields[i].first);
        return names;
    }();
    for (const Property& p : c.raw.properties)
        if (p.name.startsWith(u"X-VELMORA-"_s))
            for (size_t i = 0; i < PlainCount; ++i)
                if (!plain[i] && p.name == plainNames[i])
                    plain[i] = &p;
    for (size_t i = 0; i < PlainCount; ++i)
        if (plain[i])
            c.m.put(xprop::plainFields[i].second, c.text(*plain[i]));
}

void mapUid(CardMapping& c)
{
    if (const Property* u = c.first(u"UID"_s)) {
        const QString uid = c.text(*u).trimmed();
        if (CardUids::isValidUid(uid))
            c.out.uid = uid;
        else if (!uid.isEmpty())
            c.out.changes.append({ QStringLiteral("UID"), uid, s(u"新的 UID"), s(u"不能用作 UID") });
    }
}

// ---- one handler a property kind, each property handed to its own in turn

void skip(CardMapping&, const Property&) { }

void mapTelephone(CardMapping& c, const Property& p)
{
    const QStringList uses = c.uses(p);
    auto has = [&](QStringView t) { return uses.contains(t); };
    const bool work = has(u"work");
    const QString tel = telephoneText(c.text(p));
    if (has(u"fax")) {
        if (!work && c.m.isFree(Field::Fax))
            c.m.put(Field::Fax, tel);
        else
            c.m.putOrNote(Field::CompanyFax, tel, u"传真");
    } else if (has(u"pager")) {
        c.m.putOrNote(Field::Pager, tel, u"传呼");
    } else if ((has(u"cell") || has(u"iphone")) && c.m.isFree(Field::Mobile)) {
        c.m.put(Field::Mobile, tel);
    } else if (work) {
        c.m.putOrNote(Field::CompanyPhone, tel, u"公司电话");
    } else {
        c.m.putOrNote(Field::Phone, tel, u"私人电话");
    }
}

void mapEmail(CardMapping& c, const Property& p)
{
    const bool work = c.uses(p).contains(u"work"_s);
    c.m.putOrNote(
        work ? Field::CompanyEmail : Field::Email, c.text(p).trimmed(), work ? u"公司MAIL" : u"私人MAIL");
}

void mapUrl(CardMapping& c, const Property& p)
{
    const bool work = c.uses(p).contains(u"work"_s);
    c.m.putOrNote(work ? Field::CompanyWebsite : Field::HomePage, uriValue(c.text(p).trimmed()),
        work ? u"公司主页" : u"个人主页");
}

void mapAddress(CardMapping& c, const Property& p)
{
    const QStringList uses = c.uses(p);
    const bool work = uses.contains(u"work"_s);
    const QStringList parts = addressParts(p.value, c.version());
    const QString address = addressText(parts);
    // What the report calls the original: the file's parts, as they are there.
    const QString original = joinParts(parts, QStringLiteral("; "));
    const QString zip = parts.value(5).trimmed();
    const Field main = work ? Field::CompanyAddress : Field::HomeAddress;
    const Field letter = work ? Field::CompanyMailingAddress : Field::MailingAddress;
    // 4.0 has no "postal": this program marks its mailing addresses itself.
    const bool postal = uses.contains(u"postal"_s) || !p.param(u"X-VELMORA-POSTAL"_s).isEmpty();
    const Field want = postal ? letter : main;
    // One address a field: a second one goes into the note, never into the mailing address.
    if (!address.isEmpty()) {
        if (c.m.isFree(want))
            c.m.put(want, address, 0, original);
        else
            c.m.toNote(fieldCaption(want), address);
    }
    QString& seenZip = work ? c.zipWork : c.zipHome;
    if (!zip.isEmpty()) {
        if (seenZip.isEmpty()) {
            seenZip = zip;
            c.m.put(work ? Field::CompanyPostalCode : Field::PostalCode, zip);
        } else if (seenZip != zip) {
            c.m.toNote(s(u"邮政编码"), zip);
        }
    }
}

void mapOrganisation(CardMapping& c, const Property& p)
{
    const QStringList parts = splitValue(p.value, u';', c.version());
    if (c.orgSeen) {
        c.m.toNote(fieldCaption(Field::Company), joinParts(parts, QStringLiteral(" ")));
    } else {
        c.orgSeen = true;
        c.m.put(Field::Company, parts.value(0));
        c.m.put(Field::Department, joinParts(parts.mid(1), QStringLiteral(" ")));
    }
}

// The first into its field, any other into the note.
void putFirst(CardMapping& c, const Property& p, Field f, bool& seen)
{
    if (seen)
        c.m.toNote(fieldCaption(f), c.text(p));
    else
        c.m.put(f, c.text(p));
    seen = true;
}

void mapTitle(CardMapping& c, const Property& p)
{
    putFirst(c, p, Field::Position, c.titleSeen);
}

void mapRole(CardMapping& c, const Property& p)
{
    putFirst(c, p, Field::ProfessionalTitle, c.roleSeen);
}

void mapNote(CardMapping& c, const Property& p)
{
    c.notes << c.text(p);
}

void mapPhoto(CardMapping& c, const Property& p)
{
    ImportedCard& out = c.out;
    QString uri;
    const QByteArray data = photoBytes(p, &uri);
    if (!uri.isEmpty()) {
        c.m.toNote(s(u"照片"), uri);
    } else if (c.photoSeen || photoMimeType(data).isEmpty()) {
        out.changes.append({ s(u"照片"), s(u"%1 字节").arg(data.size()), s(u"没有导入"),
            c.photoSeen ? s(u"只取第一张照片") : s(u"不是能显示的图片") });
    } else {
        c.photoSeen = true;
        out.photo = data;
        out.photoFile = photoFileName(data);
        out.card.setText(Field::Photo, out.photoFile);
    }
}

// IMPP, and the ICQ and QQ numbers of X-ICQ and X-QQ.
void mapMessaging(CardMapping& c, const Property& p)
{
    const QString& key = p.name;
    const QString value = c.text(p).trimmed();
    const QString scheme = key == u"X-ICQ"_s ? QStringLiteral("icq")
        : key == u"X-QQ"_s                   ? QStringLiteral("qq")
                                             : value.section(u':', 0, 0).toLower();
    const QString id = key == u"IMPP"_s ? value.section(u':', 1) : value;
    const bool icq = scheme == u"icq"_s;
    const bool qq = scheme == u"qq"_s || scheme == u"x-qq"_s || scheme == u"tencent"_s;
    const CardRecord& card = c.out.card;
    // Written beside the field's own property (ours, or X-ICQ): the same number once.
    if ((icq && card.text(Field::IcqNumber) == trimSpaces(id))
        || (qq && card.text(Field::OicqNumber) == trimSpaces(id)))
        return;
    if (icq && c.m.isFree(Field::IcqNumber))
        c.m.put(Field::IcqNumber, id);
    else if (qq && c.m.isFree(Field::OicqNumber))
        c.m.put(Field::OicqNumber, id);
    else
        c.m.toNote(key, value);
}

// "vnd.android.cursor.item/nickname;Nick;1;;…": a type, then its value.
void mapAndroidCustom(CardMapping& c, const Property& p)
{
    const QStringList parts = splitValue(p.value, u';', c.version());
    const QString type = parts.value(0).section(u'/', -1).trimmed().toLower();
    const QString value = parts.value(1).trimmed();
    if (type == u"nickname"_s && c.m.isFree(Field::Nickname))
        c.m.put(Field::Nickname, value);
    else
        c.m.toNote(type == u"nickname"_s ? s(u"网名") : p.name + u' ' + type, value);
}

// Our own CATEGORIES is the folder the card came from; the import's folder takes its place.
void mapCategories(CardMapping& c, const Property& p)
{
    if (!c.ours)
        c.m.toNote(noteCaption(p.name), splitValue(p.value, u',', c.version()).join(QStringLiteral(", ")));
}

// A property without a field here: a line of the note, with its use or label.
void mapToNote(CardMapping& c, const Property& p)
{
    if (p.isBinary)
        return;
    QString caption = noteCaption(p.name);
    QString what = p.param(u"TYPE"_s);
    if (const QString label = labelText(c.raw, p); !label.isEmpty())
        what = label;
    if (!what.isEmpty() && caption != p.name)
        caption += s(u"（%1）").arg(what);
    c.m.toNote(caption, c.text(p));
}

using Handler = void (*)(CardMapping&, const Property&);

// The handler of each property name. Another standard property goes into the
// note; another extension (X-…) is dropped.
Handler handlerFor(const QString& name)
{
    static const QHash<QString, Handler> handlers {
        { u"TEL"_s, mapTelephone },
        { u"EMAIL"_s, mapEmail },
        { u"URL"_s, mapUrl },
        { u"ADR"_s, mapAddress },
        { u"ORG"_s, mapOrganisation },
        { u"TITLE"_s, mapTitle },
        { u"ROLE"_s, mapRole },
        { u"NOTE"_s, mapNote },
        { u"PHOTO"_s, mapPhoto },
        { u"IMPP"_s, mapMessaging },
        { u"X-ICQ"_s, mapMessaging },
        { u"X-QQ"_s, mapMessaging },
        { u"X-ANDROID-CUSTOM"_s, mapAndroidCustom },
        { u"CATEGORIES"_s, mapCategories },
        // Mapped with the others of the card before the handlers run.
        { u"FN"_s, skip },
        { u"N"_s, skip },
        { u"NICKNAME"_s, skip },
        { u"GENDER"_s, skip },
        { u"X-GENDER"_s, skip },
        { u"BDAY"_s, skip },
        { u"X-PHONETIC-LAST-NAME"_s, skip },
        { u"X-PHONETIC-FIRST-NAME"_s, skip },
        { u"UID"_s, skip },
        { u"KIND"_s, skip },
        { u"X-ADDRESSBOOKSERVER-KIND"_s, skip },
        // Nothing of a card's own, or read through another property.
        { u"PRODID"_s, skip },
        { u"REV"_s, skip },
        { u"SOURCE"_s, skip },
        { u"NAME"_s, skip },
        { u"PROFILE"_s, skip },
        { u"MAILER"_s, skip },
        { u"CLIENTPIDMAP"_s, skip },
        { u"X-ADDRESSBOOKSERVER-MEMBER"_s, skip },
        { u"LABEL"_s, skip },
        { u"SORT-STRING"_s, skip },
        { u"X-ABLABEL"_s, skip },
        { u"X-ABUID"_s, skip },
        { u"X-ABSHOWAS"_s, skip },
        { u"X-ABADR"_s, skip },
        { u"X-PHONETIC-MIDDLE-NAME"_s, skip },
        { u"XML"_s, skip },
        // Extensions of other programs worth a line of the note.
        { u"X-ANNIVERSARY"_s, mapToNote },
        { u"X-SPOUSE"_s, mapToNote },
        { u"X-ASSISTANT"_s, mapToNote },
        { u"X-MANAGER"_s, mapToNote },
        { u"X-AIM"_s, mapToNote },
        { u"X-JABBER"_s, mapToNote },
        { u"X-MSN"_s, mapToNote },
        { u"X-YAHOO"_s, mapToNote },
        { u"X-SKYPE"_s, mapToNote },
        { u"X-GOOGLE-TALK"_s, mapToNote },
        { u"X-WECHAT"_s, mapToNote },
        { u"X-ABDATE"_s, mapToNote },
        { u"X-ABRELATEDNAMES"_s, mapToNote },
        { u"X-SOCIALPROFILE"_s, mapToNote },
        { u"X-MS-IMADDRESS"_s, mapToNote },
    };
    if (const auto it = handlers.constFind(name); it != handlers.cend())
        return *it;
    // Our own extensions are mapped before the handlers run.
    return name.startsWith(u"X-"_s) ? skip : mapToNote;
}

// The preferred first (PREF=1 before PREF=2 before none; TYPE=pref as 1), so
// that they take the first field of their kind: the PREF=1 mobile is the mobile.
QList<const Property*> byPreference(const RawCard& raw)
{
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
    return ordered;
}

} // namespace

void mapCard(const RawCard& raw, ImportedCard& out)
{
    if (raw.cutOff)
        out.changes.append({ s(u"名片"), QStringLiteral("END:VCARD"), s(u"没有"),
            s(u"文件在这张名片的中间结束，名片可能不完整") });
    // A card without a sex starts as the editor starts a new card: a man.
    out.card.setSex(true);
    CardMapping c(raw, out);
    c.ours = c.firstText(u"PRODID"_s).startsWith(u"-//Velmora//"_s);
    mapNames(c);
    if (isGroup(c)) {
        out.refused = s(u"这是一个联系人分组（KIND:group），不是名片，没有导入");
        out.changes.clear();
        return;
    }
    mapPinyin(c);
    mapSex(c);
    mapBirthday(c);
    mapOwnFields(c);
    for (const Property* p : byPreference(raw))
        handlerFor(p->name)(c, *p);
    mapUid(c);
    if (const Property* cat = c.first(u"CATEGORIES"_s))
        out.categories = splitValue(cat->value, u',', raw.version).join(QStringLiteral(", "));
    c.m.finishNote(c.notes);
}

} // namespace velmora::vcard
