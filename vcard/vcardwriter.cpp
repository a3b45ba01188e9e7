#include "vcard/vcardwriter.h"

#include "platform/dates.h"
#include "search/pinyin.h"
#include "store/cardentry.h"

#include <QMimeDatabase>

namespace velmora::vcard {

namespace {

// A URI as a property value: no text escapes (a URI is no text); the
// characters that readers of text values split at, or unescape, are written
// as a URI may write them, percent-encoded (the reader takes them back).
QString uriText(QString value)
{
    value.replace(u',', QStringLiteral("%2C")).replace(u';', QStringLiteral("%3B"));
    value.replace(u'\\', QStringLiteral("%5C"));
    return value.replace(u'\r', QStringLiteral("%0D")).replace(u'\n', QStringLiteral("%0A"));
}

class Writer
{
public:
    explicit Writer(Version v)
        : m_v(v)
    {
    }

    // One property; `head` is the name with its parameters, `value` already escaped.
    void line(const QString& head, const QString& value)
    {
        QByteArray l = head.toLatin1();
        l += ':';
        l += value.toUtf8();
        appendFolded(m_out, l);
    }
    void text(const QString& head, const QString& value)
    {
        if (!value.isEmpty())
            line(head, escapeText(value));
    }
    // Every non-empty element of a list field, in order.
    void elements(const CardRecord& card, Field f, const QString& head)
    {
        for (int i = 0; i < fieldInfo(f).count; ++i)
            if (!isBlank(card, f, i))
                text(head, card.text(f, i));
    }
    // A URI is no text: written as it is, without escapes (a line break would end the line).
    void uris(const CardRecord& card, Field f, const QString& head)
    {
        for (int i = 0; i < fieldInfo(f).count; ++i)
            if (!isBlank(card, f, i))
                line(head, uriText(card.text(f, i)));
    }
    // Most elements are empty; telling so from the bytes saves decoding them.
    static bool isBlank(const CardRecord& card, Field f, int i)
    {
        const char* b = card.fieldBytes(f, i);
        for (int k = 0; k < fieldInfo(f).width && b[k] != 0; ++k)
            if (b[k] != ' ')
                return false;
        return true;
    }
    QString structured(const QStringList& parts) const
    {
        QStringList escaped;
        for (const QString& p : parts)
            escaped << escapeText(p);
        return escaped.join(u';');
    }
    bool v4() const { return m_v == Version::V40; }
    QByteArray take() { return std::move(m_out); }

private:
    Version m_v;
    QByteArray m_out;
};

// A surrogate pair counts once, through its high half, so a rare character outside the BMP still
// stands for one syllable.
qsizetype codePoints(QStringView s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!s[i].isLowSurrogate())
            ++n;
    return n;
}

// The pinyin split after the syllables of the family name; the whole pinyin
// as the family part when it does not split there cleanly.
std::pair<QString, QString> splitPinyin(const QString& pinyin, const QString& family)
{
    qsizetype words = codePoints(family);
    qsizetype at = -1;
    while (words-- > 0) {
        at = pinyin.indexOf(u' ', at + 1);
        if (at < 0)
            break;
    }
    if (at <= 0 || at + 1 >= pinyin.size() || pinyin[at + 1] == u' ')
        return { pinyin, QString() };
    return { pinyin.left(at), pinyin.mid(at + 1) };
}

void writeAddresses(Writer& w, const CardRecord& card, bool work)
{
    const QString type = work ? QStringLiteral("work") : QStringLiteral("home");
    const QString address = card.text(work ? Field::CompanyAddress : Field::HomeAddress);
    const QString letter = card.text(work ? Field::CompanyMailingAddress : Field::MailingAddress);
    const QString zip = card.text(work ? Field::CompanyPostalCode : Field::PostalCode);
    // The street part holds the whole address, the postal code its own part.
    auto adr = [&](const QString& types, const QString& street) {
        w.line(QStringLiteral("ADR;TYPE=") + types,
            w.structured({ QString(), QString(), street, QString(), QString(), zip, QString() }));
    };
    if (!address.isEmpty() || (letter.isEmpty() && !zip.isEmpty()))
        adr(type, address);
    // 4.0 has no "postal" type any more: its mailing address carries a mark of ours.
    if (!letter.isEmpty())
        adr(w.v4() ? type + QStringLiteral(";X-VELMORA-POSTAL=1") : type + QStringLiteral(",postal"), letter);
}

// The stored form "YYYY-MM-DD" read directly; any other text as the program reads dates.
std::optional<QDate> birthdayDate(const QString& text)
{
    if (text.size() == 10 && text[4] == u'-' && text[7] == u'-') {
        bool y = false, m = false, d = false;
        // An impossible date such as 2023-02-30 has the right shape but fails isValid, and so
        // falls through to parseDate.
        const QDate date(text.left(4).toInt(&y), text.mid(5, 2).toInt(&m), text.mid(8, 2).toInt(&d));
        if (y && m && d && date.isValid())
            return date;
    }
    return parseDate(text);
}

} // namespace

QString photoMimeType(const QByteArray& photo)
{
    if (photo.isEmpty())
        return {};
    // Built once and kept for later calls. The type is judged from the bytes alone, and anything
    // but an image gives an empty string, which makes writeVcard leave the photo out.
    static const QMimeDatabase db;
    const QString name = db.mimeTypeForData(photo).name();
    return name.startsWith(u"image/") ? name : QString();
}

QByteArray writeVcard(const CardRecord& card, Version version, const QString& relation,
    const QByteArray& photo, const CardIdentity& identity)
{
    Writer w(version);
    const bool v4 = version == Version::V40;
    w.line(QStringLiteral("BEGIN"), QStringLiteral("VCARD"));
    w.line(QStringLiteral("VERSION"), v4 ? QStringLiteral("4.0") : QStringLiteral("3.0"));
    w.line(QStringLiteral("PRODID"), QStringLiteral("-//Velmora//Velmora " VELMORA_VERSION "//ZH"));

    const QString name = card.text(Field::Name);
    const QString ename = card.text(Field::EnglishName);
    const QString pinyin = card.text(Field::NamePinyin);
    if (v4 && !name.isEmpty() && !ename.isEmpty()) {
        // One name in two languages.
        w.text(QStringLiteral("FN;ALTID=1;LANGUAGE=zh"), name);
        w.text(QStringLiteral("FN;ALTID=1;LANGUAGE=en"), ename);
    } else if (name.isEmpty() && !ename.isEmpty()) {
        // Marked as the English name, so that it is not read back as the Chinese one too.
        w.text(QStringLiteral("FN;LANGUAGE=en"), ename);
    } else {
        // FN is required; without a name the card's list text stands in, then
        // its company, telephone or e-mail address.
        QString fn = name.isEmpty() ? cardListText(card) : name;
        for (Field f : { Field::Company, Field::Mobile, Field::Phone, Field::CompanyPhone, Field::Email,
                 Field::CompanyEmail })
            for (int i = 0; fn.isEmpty() && i < fieldInfo(f).count; ++i)
                fn = card.text(f, i);
        w.line(QStringLiteral("FN"), escapeText(fn));
    }
    // The family name as the card came with it while the name still begins with it.
    const QString& kept = identity.family;
    const QString family
        = !kept.isEmpty() && name.startsWith(kept) && name.size() > kept.size() ? kept : familyName(name);
    const auto [lastReading, firstReading] = splitPinyin(pinyin, family);
    QString nHead = QStringLiteral("N");
    if (v4 && !pinyin.isEmpty()) {
        QStringList sortAs { lastReading };
        if (!firstReading.isEmpty())
            sortAs << firstReading;
        nHead += QStringLiteral(";SORT-AS=") + paramValue(sortAs.join(u','));
    }
    QStringList nParts { family, name.mid(family.size()) };
    if (name.isEmpty() && !ename.isEmpty())
        nParts = westernNameParts(ename);
    w.line(nHead, w.structured({ nParts[0], nParts[1], QString(), QString(), QString() }));
    if (!v4)
        w.text(QString::fromUtf16(xprop::EName), ename);
    w.text(QStringLiteral("NICKNAME"), card.text(Field::Nickname));
    // 3.0's one FN holds the Chinese name; other programs show the English one as a nickname.
    if (englishNameAsNickname(version, name, ename))
        w.text(QStringLiteral("NICKNAME"), ename);
    w.text(QStringLiteral("X-PHONETIC-LAST-NAME"), lastReading);
    w.text(QStringLiteral("X-PHONETIC-FIRST-NAME"), firstReading);

    // The man's icon of a card that came without a sex is no sex.
    if (!identity.sexUnknown || !card.sex()) {
        if (v4)
            w.line(QStringLiteral("GENDER"), card.sex() ? QStringLiteral("M") : QStringLiteral("F"));
        else
            w.line(
                QStringLiteral("X-GENDER"), card.sex() ? QStringLiteral("Male") : QStringLiteral("Female"));
    }

    const QString birthday = card.text(Field::Birthday);
    if (const std::optional<QDate> d = birthdayDate(birthday)) {
        w.line(QStringLiteral("BDAY"),
            d->toString(v4 ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyy-MM-dd")));
        if (birthday != d->toString(Qt::ISODate))
            w.text(QString::fromUtf16(xprop::Birthday), birthday);
    } else if (const std::optional<MonthDay> md = parseYearless(birthday)) {
        const QString mmdd = yearlessText(*md).mid(2);
        if (v4)
            w.line(QStringLiteral("BDAY"), QStringLiteral("--") + QString(mmdd).remove(u'-'));
        else // as the programs that read 3.0 know a birthday without a year
            w.line(QStringLiteral("BDAY;X-APPLE-OMIT-YEAR=1604"), QStringLiteral("1604-") + mmdd);
        if (birthday != yearlessText(*md))
            w.text(QString::fromUtf16(xprop::Birthday), birthday);
    } else {
        w.text(QString::fromUtf16(xprop::Birthday), birthday);
    }

    writeAddresses(w, card, false);
    writeAddresses(w, card, true);

    w.text(QStringLiteral("TEL;TYPE=cell"), card.text(Field::Mobile));
    w.elements(card, Field::Phone, QStringLiteral("TEL;TYPE=home,voice"));
    w.elements(card, Field::Pager, QStringLiteral("TEL;TYPE=pager"));
    w.text(QStringLiteral("TEL;TYPE=home,fax"), card.text(Field::Fax));
    w.elements(card, Field::CompanyPhone, QStringLiteral("TEL;TYPE=work,voice"));
    w.elements(card, Field::CompanyFax, QStringLiteral("TEL;TYPE=work,fax"));
    w.elements(card, Field::Email, QStringLiteral("EMAIL;TYPE=home"));
    w.elements(card, Field::CompanyEmail, QStringLiteral("EMAIL;TYPE=work"));
    w.uris(card, Field::HomePage, QStringLiteral("URL;TYPE=home"));
    w.uris(card, Field::CompanyWebsite, QStringLiteral("URL;TYPE=work"));
    // Instant messaging as other programs read it; the field's own property follows below.
    for (const auto& [field, scheme] :
        { std::pair { Field::IcqNumber, "icq:" }, std::pair { Field::OicqNumber, "qq:" } })
        if (const QString id = card.text(field); !id.isEmpty())
            w.line(QStringLiteral("IMPP"), QString::fromLatin1(scheme) + uriText(id));

    const QString com = card.text(Field::Company), part = card.text(Field::Department);
    if (!com.isEmpty() || !part.isEmpty())
        w.line(QStringLiteral("ORG"), part.isEmpty() ? w.structured({ com }) : w.structured({ com, part }));
    w.text(QStringLiteral("TITLE"), card.text(Field::Position));
    w.text(QStringLiteral("ROLE"), card.text(Field::ProfessionalTitle));
    w.text(QStringLiteral("NOTE"), card.text(Field::Note));
    w.text(QStringLiteral("CATEGORIES"), relation);

    const QString mime = photoMimeType(photo);
    if (!mime.isEmpty()) {
        const QString data = QString::fromLatin1(photo.toBase64());
        if (v4)
            w.line(
                QStringLiteral("PHOTO"), QStringLiteral("data:") + mime + QStringLiteral(";base64,") + data);
        else
            w.line(QStringLiteral("PHOTO;ENCODING=b;TYPE=") + mime.mid(6).toUpper(), data);
    }

    for (const auto& [prop, field] : xprop::plainFields)
        w.text(QString::fromUtf16(prop), card.text(field));
    w.text(QStringLiteral("UID"), identity.uid);

    w.line(QStringLiteral("END"), QStringLiteral("VCARD"));
    return w.take();
}

QStringList westernNameParts(const QString& name)
{
    const QString n = name.trimmed();
    if (const qsizetype comma = n.indexOf(u','); comma > 0)
        return { n.left(comma).trimmed(), n.mid(comma + 1).trimmed() };
    const qsizetype space = n.lastIndexOf(u' ');
    if (space < 0)
        return { n, QString() };
    return { n.mid(space + 1), n.left(space).trimmed() };
}

} // namespace velmora::vcard
