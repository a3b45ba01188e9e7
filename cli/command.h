#pragma once
// A sub-command of velmora-cli. Each command is a class of its own; its
// streams are handed in, so a test runs it in-process and reads its output.

#include "store/cardstore.h"

#include <QDate>
#include <QStringList>
#include <QTextStream>

#include <memory>
#include <vector>

namespace velmora::cli {

struct Context
{
    CardStore& store;
    QDate today; // stands for today's date in ages and birthdays
    QTextStream& in;
    QTextStream& out;
    QTextStream& err;
};

// Thrown by a command for a usage or data error; the message goes to standard error.
struct Failure
{
    QString message;
};

class Command
{
public:
    virtual ~Command() = default;
    virtual QString name() const = 0;
    // One line: the arguments after the name.
    virtual QString usage() const = 0;
    // Gives the exit code. Errors are thrown as Failure or FileError.
    virtual int run(const QStringList& args, Context& ctx) = 0;
};

std::vector<std::unique_ptr<Command>> allCommands();

// Shared argument helpers.
// Every card folder, the Cards directory first; none while there is no Cards
// directory, which only a command that stores a card may create. `problems`
// gets a line for each folder the walk passes over.
QStringList allFoldersToRead(const Context& ctx, QStringList* problems = nullptr);
// The folder path for a relation path argument; fails when it is not an existing folder.
QString folderArgument(const Context& ctx, const QString& relation);
// How `folders` and `search` name a folder: the relation path with "\" between
// names, or "./" and "/" between names when a name holds "\" or surrounding
// spaces; folderArgument takes both back. Each name is a lineField; one whose
// bytes are not UTF-8 is shown byte by byte.
QString folderName(const Context& ctx, const QString& folder);
// A text as a field of an output line: TAB, line breaks and the other
// control characters written as \t, \n, \r and \xNN, so that a line and
// its fields stay whole whatever a name holds.
QString lineField(const QString& text);
// A file name's bytes the same way, and the bytes that are not UTF-8 as \xNN.
QString lineField(const QByteArray& rawName);
// A record number argument: a whole number from 1.
int recordArgument(const QString& text);
// Fails unless the record is in use in the folder.
void requireCardInUse(const Context& ctx, const QString& folder, int record);

} // namespace velmora::cli
