// The cards of a file: its text normalised, its lines read card by card.
#include "vcard/contentline.h"
#include "vcard/unfolding.h"
#include "vcard/vcardsyntax.h"

#include <QStringDecoder>

namespace velmora::vcard {

using namespace Qt::StringLiterals;

QByteArray normalisedText(QByteArrayView in)
{
    // Read where they lie: the caller's bytes outlive the parse.
    if (in.startsWith("\xEF\xBB\xBF"))
        return QByteArray::fromRawData(in.data() + 3, in.size() - 3);
    const bool le = in.startsWith("\xFF\xFE"), be = in.startsWith("\xFE\xFF");
    if (le || be) {
        QStringDecoder d(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return QString(d.decode(in.sliced(2))).toUtf8();
    }
    return QByteArray::fromRawData(in.data(), in.size());
}

bool parseVcards(QByteArrayView bytes, const std::function<void(const RawCard&)>& visit)
{
    const QByteArray text = normalisedText(bytes);
    return parseText(text, visit);
}

bool parseText(QByteArrayView text, const std::function<void(const RawCard&)>& visit)
{
    bool any = false;
    int depth = 0;
    RawCard card;
    forEachLogicalLine(text, [&](const QByteArray& line) {
        Property p;
        if (!parseLine(line, &p))
            return;
        if (const int boundary = cardBoundary(p); boundary > 0) {
            if (depth++ == 0) {
                any = true;
                // The list of the card before is used again.
                card.version = Version::V30;
                card.cutOff = false;
                card.properties.clear();
                card.properties.reserve(32);
            }
            return;
        } else if (boundary < 0) {
            if (depth > 0 && --depth == 0)
                visit(card);
            return;
        }
        // Agents nested in a card are not cards of the file.
        if (depth != 1)
            return;
        static const QString version = QStringLiteral("VERSION");
        if (p.name == version) {
            const QString v = p.value.trimmed().toUpper();
            card.version = v == u"2.1"_s ? Version::V21 : v == u"4.0"_s ? Version::V40 : Version::V30;
            return;
        }
        card.properties.append(std::move(p));
    });
    // A file cut off inside its last card still gives that card, marked.
    if (depth > 0) {
        card.cutOff = true;
        visit(card);
    }
    return any;
}

QList<RawCard> parseVcards(QByteArrayView bytes, bool* isVcard)
{
    QList<RawCard> cards;
    const bool any = parseVcards(bytes, [&](const RawCard& c) { cards.append(c); });
    if (isVcard)
        *isVcard = any;
    return cards;
}

} // namespace velmora::vcard
