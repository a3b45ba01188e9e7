#pragma once
// A sub-command of velmora-cli. Each command is a class of its own; its
// streams are handed in, so a test runs it in-process and reads its output.

#include "store/cardarguments.h"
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
using Failure = ArgumentError;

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
// The card arguments of store/cardarguments.h, on the command's store.
inline QString folderArgument(const Context& ctx, const QString& relation)
{
    return velmora::folderArgument(ctx.store, relation);
}
inline QString folderName(const Context& ctx, const QString& folder)
{
    return velmora::folderName(ctx.store, folder);
}
inline void requireCardInUse(const Context& ctx, const QString& folder, int record)
{
    velmora::requireCardInUse(ctx.store, folder, record);
}
using velmora::lineField;
using velmora::recordArgument;

} // namespace velmora::cli
