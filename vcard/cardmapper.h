#pragma once
// The card an imported vCard fills, and what it could not take as given:
// every value not stored as written is listed as a change, every value
// without a field goes into the note. Inside vcard/ only.

#include "vcard/vcardreader.h"

#include <QString>
#include <QStringList>

namespace velmora::vcard {

class CardMapper
{
public:
    explicit CardMapper(ImportedCard& out)
        : m_out(out)
    {
    }

    // Bytes that decode to no text are no bytes at all.
    bool isFree(Field f, int element = 0) const { return m_out.card.visible(f, element).isEmpty(); }
    // `original`: the text the report shows as what the file held; the value itself when empty.
    void put(Field f, const QString& value, int element = 0, const QString& original = {});
    // The next free element of a list field; false when the field is full.
    bool putNext(Field f, const QString& value);
    // The next free element, or the note under `caption` when the field is full.
    void putOrNote(Field f, const QString& value, const char16_t* caption);
    void toNote(const QString& caption, const QString& value);
    // The NOTE values, then the note lines of the other values, as the card's note.
    void finishNote(const QStringList& notes);

private:
    ImportedCard& m_out;
    QStringList m_extra;
};

} // namespace velmora::vcard
