#pragma once
// Writing a folder's slot map byte by byte, for fixtures that need a state the
// store itself never makes (a slot in use past the end of the record file),
// and a record in place, as another program might have written it.

#include "store/cardrecord.h"

#include <QFile>
#include <QString>

namespace velmora::test {

// Sets slot `record` of the folder's card.Spc to `byte`, extending the file with free slots.
inline bool setSlot(const QString& folder, int record, char byte = char(0xFF))
{
    QFile f(folder + QStringLiteral("card.Spc"));
    if (!f.open(QIODevice::ReadWrite))
        return false;
    if (f.size() < record - 1 && !f.resize(record - 1))
        return false;
    return f.seek(record - 1) && f.write(&byte, 1) == 1;
}

// Writes the card as record `record` of the folder's card.Crd, leaving its slot as it is.
inline bool writeRecord(const QString& folder, int record, const CardRecord& card)
{
    QFile f(folder + QStringLiteral("card.Crd"));
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes(card.bytes().data(), qsizetype(card.bytes().size()));
    return f.seek(qint64(record - 1) * bytes.size()) && f.write(bytes) == bytes.size();
}

} // namespace velmora::test
