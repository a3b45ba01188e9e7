// Any bytes as the card that "velmora-cli add" reads: a refused card is a
// Failure, never a crash; an accepted one shows back the same after a second
// round, and a text the field can hold whole is kept exactly.
#include "cli/cardjson.h"
#include "cli/command.h"
#include "fuzz/fuzzsupport.h"
#include "platform/cp936.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

using namespace velmora;

namespace {

// True when the field stores the text unchanged: the code page holds it, it
// fits the field's bytes, and it has no NUL or surrounding spaces to lose.
bool storedWhole(const QString& text, const FieldInfo& info)
{
    return cp936::decode(cp936::encode(text)) == text && cp936::byteLength(text) <= info.width
        && !text.contains(QChar(0)) && trimSpaces(text) == text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(input, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return 0;
    const QJsonObject in = doc.object();
    CardRecord card;
    QStringList warnings;
    try {
        card = cli::cardFromJson(in, &warnings);
    } catch (const cli::Failure&) {
        return 0;
    }
    const QJsonObject shown = cli::cardToJson(card);
    const QJsonObject again = cli::cardToJson(cli::cardFromJson(shown));
    fuzz::check(again == shown, "a card shown and read again changed",
        QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact)));
    // cardToJsonText writes what cardToJson holds, in field order.
    const QJsonDocument text = QJsonDocument::fromJson(cli::cardToJsonText(card), &error);
    fuzz::check(
        error.error == QJsonParseError::NoError && text.object() == shown, "the card's JSON text differs");

    // Field names match without regard to case: a field given under two
    // spellings holds one of the values, which is not checked here, and is
    // never passed over in silence.
    QHash<int, int> spellings;
    for (auto it = in.begin(); it != in.end(); ++it) {
        Field f;
        fuzz::check(fieldByName(it.key(), &f), "an unknown field was accepted", it.key());
        ++spellings[int(f)];
    }
    for (auto it = spellings.cbegin(); it != spellings.cend(); ++it) {
        if (it.value() < 2)
            continue;
        const QString name = QString::fromLatin1(fieldInfo(Field(it.key())).name);
        bool warned = false;
        for (const QString& w : std::as_const(warnings))
            warned = warned
                || (w.startsWith(QStringLiteral("字段 %1：").arg(name)) && w.contains(u"只差字母大小写"));
        fuzz::check(warned, "a field given twice was not warned of", name);
    }
    for (auto it = in.begin(); it != in.end(); ++it) {
        Field f;
        fieldByName(it.key(), &f);
        const FieldInfo& info = fieldInfo(f);
        if (f == Field::Sex || spellings.value(int(f)) > 1)
            continue;
        const QJsonValue out = shown.value(QString::fromLatin1(info.name));
        if (info.count > 1) {
            const QJsonArray given = it.value().toArray();
            const QJsonArray stored = out.toArray();
            fuzz::check(stored.size() <= info.count, "more elements than the field holds");
            for (qsizetype e = 0; e < given.size(); ++e)
                if (storedWhole(given.at(e).toString(), info))
                    fuzz::check(e < stored.size() && stored.at(e).toString() == given.at(e).toString(),
                        "an element that fits was changed", it.key() + u'=' + given.at(e).toString());
        } else if (storedWhole(it.value().toString(), info)) {
            fuzz::check(out.toString() == it.value().toString(), "a text that fits was changed",
                it.key() + u'=' + it.value().toString());
        }
    }
    return 0;
}
