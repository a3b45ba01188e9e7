#include "cli/cardjson.h"

#include "cli/command.h"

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

QByteArray cardToJsonText(const CardRecord& card)
{
    // QJsonDocument sorts keys; a card reads better in the order of its fields.
    const QJsonObject o = cardToJson(card);
    QByteArray out("{\n");
    for (int i = 0; i < FieldCount; ++i) {
        const QString name = QString::fromLatin1(fieldInfo(Field(i)).name);
        QByteArray value = QJsonDocument(QJsonArray{o.value(name)}).toJson(QJsonDocument::Compact);
        value = value.mid(1, value.size() - 2);
        out += "    \"" + name.toLatin1() + "\": " + value + (i + 1 < FieldCount ? ",\n" : "\n");
    }
    out += "}\n";
    return out;
}

CardRecord cardFromJson(const QJsonObject& object)
{
    CardRecord card;
    for (int i = 0; i < FieldCount; ++i)
        if (Field(i) != Field::Sex)
            for (int e = 0; e < fieldInfo(Field(i)).count; ++e)
                card.setText(Field(i), QString(), e);
    card.setSex(false);
    for (auto it = object.begin(); it != object.end(); ++it) {
        Field f;
        if (!fieldByName(it.key(), &f))
            throw Failure{QStringLiteral("unknown field \"%1\"").arg(it.key())};
        const FieldInfo& info = fieldInfo(f);
        const QJsonValue v = it.value();
        if (f == Field::Sex) {
            if (v.isBool())
                card.setSex(v.toBool());
            else if (v.toString() == u"男")
                card.setSex(true);
            else if (v.toString() == u"女")
                card.setSex(false);
            else
                throw Failure{QStringLiteral("Sex must be \"男\" or \"女\"")};
        } else if (info.count > 1) {
            if (!v.isArray())
                throw Failure{QStringLiteral("field \"%1\" takes an array of texts").arg(it.key())};
            const QJsonArray a = v.toArray();
            if (a.size() > info.count)
                throw Failure{QStringLiteral("field \"%1\" holds at most %2 elements").arg(it.key()).arg(info.count)};
            for (int e = 0; e < a.size(); ++e) {
                if (!a.at(e).isString())
                    throw Failure{QStringLiteral("field \"%1\" takes an array of texts").arg(it.key())};
                card.setText(f, a.at(e).toString(), e);
            }
        } else {
            if (!v.isString())
                throw Failure{QStringLiteral("field \"%1\" takes a text").arg(it.key())};
            card.setText(f, v.toString());
        }
    }
    return card;
}

} // namespace velmora::cli
