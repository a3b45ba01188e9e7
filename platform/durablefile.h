#pragma once
// Small files that must outlast a power cut once their write said it was
// done (the cards' UIDs, the sync's state, the settings files): the bytes are
// on the disk before the file takes its name, by fsync(2) of the file, and
// the name is on the disk after, by fsync(2) of its folder. QSaveFile::commit
// alone promises neither: a power cut soon after could leave the old file or,
// for a new one, none.
//
//     QSaveFile f(path);
//     if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !commitDurably(f, &err))
//         ... // err: the errno of the step that failed

#include <QString>

class QSaveFile;

namespace velmora {

// fsync(2) of a folder, so that the names made, replaced or removed in it
// last. 0 or the errno.
int syncFolder(const QString& folder);

// QSaveFile::commit(), with the file flushed and fsync'ed before and its
// folder fsync'ed after. False when any step failed, `*error` (when given)
// then the errno of that step, EIO when Qt gave none. Once the rename was
// made a failing folder sync still says false: the file may not last.
bool commitDurably(QSaveFile& file, int* error = nullptr);

} // namespace velmora
