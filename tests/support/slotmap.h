#pragma once
// Writing a folder's slot map byte by byte, for fixtures that need a state the
// store itself never makes (a slot in use past the end of the record file).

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

} // namespace velmora::test
