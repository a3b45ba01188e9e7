// Any bytes as a vCard file: the import's read never fails, and a read in
// pieces side by side gives exactly the cards of a whole read, each with the
// same record, photo, categories and list of changes.
#include "fuzz/fuzzsupport.h"
#include "vcard/vcardreader.h"
#include "vcard/vcardsyntax.h"

#include <QCryptographicHash>

#include <cstddef>
#include <cstdint>

using namespace velmora;
using namespace velmora::vcard;

namespace {

QString importedText(const ImportedCard& c)
{
    QString out = QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(c.card.bytes().data(), RecordSize), QCryptographicHash::Sha1)
            .toHex());
    out += u'|' + QString::fromLatin1(c.photo.toBase64()) + u'|' + c.photoFile + u'|' + c.categories;
    for (const FieldChange& ch : c.changes)
        out += u'|' + ch.field + u'=' + ch.original + u'>' + ch.stored + u'(' + ch.reason + u')';
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ReadResult whole = readVcards(bytes, 1);
    bool isVcard = false;
    const QList<RawCard> raw = parseVcards(bytes, &isVcard);
    fuzz::check(whole.isVcard == isVcard, "the import and the parser disagree on a vCard");
    fuzz::check(whole.cards.size() == raw.size(), "the import lost or added a card");
    for (int threads : { 2, 3, 4 }) {
        const ReadResult pieces = readVcards(bytes, threads);
        fuzz::check(pieces.isVcard == whole.isVcard, "pieces and a whole read disagree on a vCard");
        fuzz::check(pieces.cards.size() == whole.cards.size(), "pieces give another number of cards",
            QString::number(threads));
        for (qsizetype i = 0; i < whole.cards.size(); ++i)
            fuzz::check(importedText(pieces.cards[i]) == importedText(whole.cards[i]),
                "a card read in pieces differs from the whole read", QString::number(i));
    }
    return 0;
}
