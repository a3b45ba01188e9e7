#pragma once
// Putting finished text into a file: the export file is appended to, the
// print file replaced. A failed write leaves an appended-to file as it was
// and is thrown as FileError with its Chinese description.

#include "platform/errors.h"

#include <QByteArray>
#include <QString>

namespace velmora {

class CardStore;

enum class WriteMode { Append, Replace };

// A missing file is created. With Append an existing file keeps its content
// and `bytes` follow it; with Replace it holds `bytes` alone.
void writeTextFile(const QString& path, const QByteArray& bytes, WriteMode mode);

// The whole file; throws FileError when it cannot be read.
QByteArray readTextFile(const QString& path);

// A failure of writing or reading the file, saying which file.
FileError fileFailure(const QString& path, const FileError& error);

// "pcards.dat" in the program folder, the file that carries text to every print job.
QString printFilePath(const CardStore& store);

} // namespace velmora
