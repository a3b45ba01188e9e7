/*
 * Converts cards to and from JSON by walking the record's field table, so names, element counts
 * and widths come from fieldInfo and not from lists kept here. For output, cardToJson builds the
 * object and cardToJsonText writes its values in field order. For input, cardFromJson empties a
 * new card, matches each key to a field, checks the value's type, asks storingChange what the
 * stored form will lose, and then sets the text. A wrong shape throws Failure, while lost text
 * only adds a warning.
 */
#include "cli/cardjson.h"

#include "cli/command.h"
#include "platform/cp936.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace velmora::cli {

QJsonObject cardToJson(const CardRecord& card)
{
    QJsonObject o;
    for (int i = 0; i < FieldCount; ++i) {
        const Field f = Field(i);
        const FieldInfo& info = fieldInfo(f);
        const QString name = QString::fromLatin1(info.name);
        if (f == Field::Sex)
            o.insert(name, sexText(card.sex()));
        else if (info.count > 1)
            o.insert(name, QJsonArray::fromStringList(card.elements(f)));
        else
            o.insert(name, card.text(f));
    }
    return o;
}

QByteArray cardToJsonText(const CardRecord& card, const QString& uid)
{
    // QJsonDocument sorts keys; a card reads better in the order of its fields.
    const QJsonObject o = cardToJson(card);
    QByteArray out("{\n");
    for (int i = 0; i < FieldCount; ++i) {
        const QString name = QString::fromLatin1(fieldInfo(Field(i)).name);
        // A value is wrapped in a one-element array because QJsonDocument takes only an array or
        // object at the top. Cutting the first and last byte removes the brackets, so ["abc"]
        // becomes "abc" with Qt's escaping kept.
        QByteArray value = QJsonDocument(QJsonArray { o.value(name) }).toJson(QJsonDocument::Compact);
        value = value.mid(1, value.size() - 2);
        out += "    \"" + name.toLatin1() + "\": " + value
            + (i + 1 < FieldCount || !uid.isEmpty() ? ",\n" : "\n");
    }
    if (!uid.isEmpty()) {
        const QByteArray value = QJsonDocument(QJsonArray { uid }).toJson(QJsonDocument::Compact);
        out += "    \"uid\": " + value.mid(1, value.size() - 2) + "\n";
    }
    out += "}\n";
    return out;
}

namespace {

// What storing `value` into the field element changes, as a warning line; empty when nothing.
QString storingChange(Field f, int element, const QString& value)
{
    const FieldInfo& info = fieldInfo(f);
    QString label = QString::fromLatin1(info.name);
    if (info.count > 1)
        label += QStringLiteral("[%1]").arg(element);
    QStringList changes;
    QString text = value;
    // The text is cut here first, so the later checks judge only what will be stored: "AB", NUL,
    // "C" is measured as "AB".
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0) {
        changes << QStringLiteral("含有 NUL 字符，其后的文字没有存入");
        text.truncate(nul);
    }
    // This test has to precede the round trip, which would also fail on U+FFFD but would blame the
    // code page instead of the bad bytes.
    if (text.contains(QChar::ReplacementCharacter))
        changes << QStringLiteral("输入中有不是有效 UTF-8 的字节，已存为“?”");
    else if (cp936::decode(cp936::encode(text)) != text)
        changes << QStringLiteral("有代码页 936 无法表示的字符，已存为“?”");
    // The width counts code page bytes, not characters: six Chinese characters take 12 bytes and
    // overflow a width of 10.
    if (cp936::byteLength(text) > info.width)
        changes << QStringLiteral("超过 %1 字节，已截断").arg(info.width);
    if (changes.isEmpty())
        return {};
    return QStringLiteral("字段 %1：%2").arg(label, changes.join(QStringLiteral("；")));
}

} // namespace

CardRecord cardFromJson(const QJsonObject& object, QStringList* warnings)
{
    // Without a warnings list the comparison is skipped altogether; the text is stored the same
    // way.
    auto warnIf = [&](Field f, int e, const QString& v) {
        if (warnings)
            if (const QString w = storingChange(f, e, v); !w.isEmpty())
                warnings->append(w);
    };
    QHash<int, QString> keyOf;
    CardRecord card;
    // Every text element is set to empty explicitly, so a field the object leaves out does not
    // depend on how a new CardRecord starts.
    for (int i = 0; i < FieldCount; ++i)
        if (Field(i) != Field::Sex)
            for (int e = 0; e < fieldInfo(Field(i)).count; ++e)
                card.setText(Field(i), QString(), e);
    card.setSex(false);
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == u"uid")
            continue;
        Field f;
        if (!fieldByName(it.key(), &f))
            throw Failure { QStringLiteral("未知的字段“%1”").arg(it.key()) };
        // QJsonObject iterates in sorted key order, so of "SEX" and "sex" the lower-case key comes
        // second. Its value overwrites the first, and the warning names it as the one kept.
        if (keyOf.contains(int(f)) && warnings)
            warnings->append(QStringLiteral("字段 %1：键“%2”与“%3”只差字母大小写，只存入了“%3”的值")
                                 .arg(QString::fromLatin1(fieldInfo(f).name), keyOf.value(int(f)), it.key()));
        keyOf.insert(int(f), it.key());
        const FieldInfo& info = fieldInfo(f);
        const QJsonValue v = it.value();
        // toString() gives an empty string for numbers, null and other non-strings, so these fall
        // through to the Failure as well.
        if (f == Field::Sex) {
            if (v.isBool())
                card.setSex(v.toBool());
            else if (v.toString() == u"男")
                card.setSex(true);
            else if (v.toString() == u"女")
                card.setSex(false);
            else
                throw Failure { QStringLiteral("Sex 的值只能是“男”或“女”") };
        } else if (info.count > 1) {
            if (!v.isArray())
                throw Failure { QStringLiteral("字段“%1”的值是文字的数组").arg(it.key()) };
            const QJsonArray a = v.toArray();
            if (a.size() > info.count)
                throw Failure { QStringLiteral("字段“%1”最多有 %2 项").arg(it.key()).arg(info.count) };
            // Clears the list again because an earlier key in another letter case may have filled
            // it: ["x"] after ["a","b"] must not leave "b" behind.
            for (int e = 0; e < info.count; ++e)
                card.setText(f, QString(), e);
            for (int e = 0; e < a.size(); ++e) {
                if (!a.at(e).isString())
                    throw Failure { QStringLiteral("字段“%1”的值是文字的数组").arg(it.key()) };
                warnIf(f, e, a.at(e).toString());
                card.setText(f, a.at(e).toString(), e);
            }
        } else {
            if (!v.isString())
                throw Failure { QStringLiteral("字段“%1”的值是文字").arg(it.key()) };
            warnIf(f, 0, v.toString());
            card.setText(f, v.toString());
        }
    }
    return card;
}

} // namespace velmora::cli
