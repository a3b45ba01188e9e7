#pragma once
// How a command line names card folders and records, both ways. velmora-cli
// and the card manager's window-less commands take the same arguments.

#include <QByteArray>
#include <QString>

namespace velmora {

class CardStore;

// Thrown for an argument that names no card folder or record; the message
// says which.
struct ArgumentError
{
    QString message;
};

// The folder path for a relation path argument; fails when it is not an existing folder.
QString folderArgument(const CardStore& store, const QString& relation);
// How `folders` and `search` name a folder: the relation path with "\" between
// names, or "./" and "/" between names when a name holds "\" or surrounding
// spaces; folderArgument takes both back. Each name is a lineField; one whose
// bytes are not UTF-8 is shown byte by byte.
QString folderName(const CardStore& store, const QString& folder);
// A text as a field of an output line: TAB, line breaks and the other
// control characters written as \t, \n, \r and \xNN, so that a line and
// its fields stay whole whatever a name holds.
QString lineField(const QString& text);
// A file name's bytes the same way, and the bytes that are not UTF-8 as \xNN.
QString lineField(const QByteArray& rawName);
// A record number argument: a whole number from 1.
int recordArgument(const QString& text);
// Fails unless the record is in use in the folder.
void requireCardInUse(const CardStore& store, const QString& folder, int record);

} // namespace velmora
