// The cutter of a file's text into pieces read side by side.
#include "vcard/contentline.h"
#include "vcard/unfolding.h"
#include "vcard/vcardsyntax.h"

namespace velmora::vcard {

QList<QByteArrayView> cardPieces(QByteArrayView text, int parts, QList<qsizetype>* cards)
{
    // Where each card at the top level begins, with the cards before it, as
    // parseText counts them: the same lines, the same BEGIN and END tests.
    struct Start
    {
        qsizetype at;
        qsizetype before;
    };
    QList<Start> starts;
    int depth = 0;
    qsizetype done = 0;
    forEachLogicalLine(text, [&](const QByteArray& line) {
        if (!headHas(line, "BEGIN") && !headHas(line, "END"))
            return;
        Property p;
        const int boundary = parseLine(line, &p) ? cardBoundary(p) : 0;
        if (boundary == 0)
            return;
        if (boundary < 0) {
            if (depth > 0 && --depth == 0)
                ++done;
            return;
        }
        // Only a first line read where it lies can start a piece: a joined
        // one has no place in the text.
        const bool inText = line.constData() >= text.data() && line.constData() < text.data() + text.size();
        if (depth++ == 0 && inText)
            starts.append({ line.constData() - text.data(), done });
    });
    if (depth > 0)
        ++done; // a file cut off inside its last card still gives that card

    QList<QByteArrayView> pieces;
    cards->clear();
    qsizetype from = 0, before = 0;
    qsizetype next = 0;
    for (int k = 1; k < parts; ++k) {
        const qsizetype target = text.size() / parts * k;
        while (next < starts.size() && (starts[next].at < target || starts[next].at <= from))
            ++next;
        if (next == starts.size())
            break;
        pieces << text.sliced(from, starts[next].at - from);
        cards->append(starts[next].before - before);
        from = starts[next].at;
        before = starts[next].before;
    }
    pieces << text.sliced(from);
    cards->append(done - before);
    return pieces;
}

} // namespace velmora::vcard
