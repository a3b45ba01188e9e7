#pragma once
// The program's data files (tip.txt, Zip.Cod, the manual, pictures) are read
// only when they are regular files: a FIFO would block the reader for good and
// a device might never end.

#include <QString>

class QFile;

namespace velmora {

// Opens the file for reading when it is a regular file (a link to one is
// followed). False otherwise, with errno: ENOENT, EACCES, ..., or ENXIO for
// an entry that is no regular file (it is then not opened at all).
bool openRegularFile(QFile& file, const QString& path);

// Whether the path names a regular file (a link to one counts).
bool isRegularFile(const QString& path);

} // namespace velmora
