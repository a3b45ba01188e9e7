/*
 * Turns standard input into a card with an optional UID, and later ties that UID to the record the
 * card was stored under. readCardInput caps the size, patches invalid UTF-8, parses, and lets
 * cardFromJson build the card and collect warnings. giveInputUid has to come afterwards, because
 * it needs the record number that storing yields. Checks on the input, the UID's form included,
 * end in a Failure before the caller has stored the new card.
 */
#include "cli/cardinput.h"

#include "cli/cardjson.h"
#include "store/carduids.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>

namespace velmora::cli {

namespace {

// A card is a few kilobytes of JSON; more than this is refused unread.
constexpr qint64 MaxInput = 1 << 20;

QByteArray readInput(Context& ctx)
{
    // Reads the raw device, not the text stream, whose own decoding would hide which bytes were
    // invalid.
    QIODevice* dev = ctx.in.device();
    QByteArray input;
    while (input.size() <= MaxInput) {
        // Asks for at most one byte beyond the limit: 1048576 bytes pass, while the 1048577th ends
        // the loop and trips the check below, with the rest left unread.
        const QByteArray chunk = dev->read(MaxInput + 1 - input.size());
        if (chunk.isEmpty())
            break;
        input += chunk;
    }
    if (input.size() > MaxInput)
        throw Failure { QStringLiteral("输入超过 1 MiB，不像是一张名片") };
    return input;
}

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Converting to QString is what runs the decoder; without it hasError() would have nothing to
    // report.
    const QString decoded = utf8(bytes);
    Q_UNUSED(decoded);
    return !utf8.hasError();
}

} // namespace

CardInput readCardInput(Context& ctx, bool strict, const QString& command)
{
    QByteArray input = readInput(ctx);
    if (!isUtf8(input))
        input = QString::fromUtf8(input).toUtf8(); // the bad bytes become U+FFFD, warned about per field
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(input, &error);
    if (error.error != QJsonParseError::NoError)
        throw Failure {
            QStringLiteral("JSON 有误（第 %1 个字节处）：%2").arg(error.offset).arg(error.errorString())
        };
    if (!doc.isObject())
        throw Failure { QStringLiteral("名片须是一个 JSON 对象") };
    QStringList warnings;
    CardInput out { cardFromJson(doc.object(), &warnings), std::nullopt };
    if (strict && !warnings.isEmpty())
        throw Failure { QStringLiteral("名片没有存入（--strict）：") + warnings.join(QStringLiteral("；")) };
    for (const QString& w : warnings)
        ctx.err << "velmora-cli " << command << ": 警告：" << w << '\n';
    ctx.err.flush();
    // A missing key is undefined, while an explicit null is not, so only a missing one leaves
    // out.uid unset and makes giveInputUid return at once.
    const QJsonValue uidValue = doc.object().value(QStringLiteral("uid"));
    if (!uidValue.isUndefined() && !CardUids::isValidUid(uidValue.toString()))
        throw Failure {
            QStringLiteral("“uid”须是一段不含控制字符、最长 %1 字节的文字").arg(CardUids::MaxLength)
        };
    if (!uidValue.isUndefined())
        out.uid = uidValue.toString();
    return out;
}

void giveInputUid(
    Context& ctx, const QString& folder, int record, const CardInput& input, const QString& command)
{
    if (!input.uid)
        return;
    CardUids uids(folder);
    // A card that already has the wanted UID skips setUid, so repeating an edit with the same
    // "uid" gives no warning.
    if (uids.find(record, input.card) != *input.uid && !uids.setUid(record, input.card, *input.uid))
        ctx.err << "velmora-cli " << command << ": 警告：这个名片夹里已有名片用 UID “" << *input.uid
                << "”，这张名片另得一个\n";
    uids.save();
}

} // namespace velmora::cli
