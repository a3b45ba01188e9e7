/*
 * Gathers the commands of velmora-cli in one list. The factories are declared here and defined in
 * the command files, so the command classes themselves stay hidden there. A factory named here but
 * defined nowhere fails at link time, while one defined but not pushed below builds quietly and
 * its command is missing from the list.
 */
#include "cli/command.h"

namespace velmora::cli {

// Each command file gives one factory per command.
std::unique_ptr<Command> makeFoldersCommand();
std::unique_ptr<Command> makeListCommand();
std::unique_ptr<Command> makeShowCommand();
std::unique_ptr<Command> makeAddCommand();
std::unique_ptr<Command> makeMoveCommand();
std::unique_ptr<Command> makeDeleteCommand();
std::unique_ptr<Command> makeSearchCommand();
std::unique_ptr<Command> makeBirthdaysCommand();
std::unique_ptr<Command> makeZipCommand();
std::unique_ptr<Command> makeVcardCommand();
std::unique_ptr<Command> makeQueryCommand();
std::unique_ptr<Command> makeFillPinyinCommand();
std::unique_ptr<Command> makeExportCommand();
std::unique_ptr<Command> makeLabelsCommand();
std::unique_ptr<Command> makeBackupCommand();
std::unique_ptr<Command> makeRestoreCommand();
std::unique_ptr<Command> makeVerifyCommand();
std::unique_ptr<Command> makeEditCommand();
std::unique_ptr<Command> makeSyncCommand();

// Makes new command objects on each call and gives them to the caller, who owns them. The vector
// keeps the order of the calls.
std::vector<std::unique_ptr<Command>> allCommands()
{
    std::vector<std::unique_ptr<Command>> c;
    c.push_back(makeFoldersCommand());
    c.push_back(makeListCommand());
    c.push_back(makeShowCommand());
    c.push_back(makeAddCommand());
    c.push_back(makeMoveCommand());
    c.push_back(makeDeleteCommand());
    c.push_back(makeSearchCommand());
    c.push_back(makeBirthdaysCommand());
    c.push_back(makeZipCommand());
    c.push_back(makeVcardCommand());
    c.push_back(makeQueryCommand());
    c.push_back(makeFillPinyinCommand());
    c.push_back(makeExportCommand());
    c.push_back(makeLabelsCommand());
    c.push_back(makeBackupCommand());
    c.push_back(makeRestoreCommand());
    c.push_back(makeVerifyCommand());
    c.push_back(makeEditCommand());
    c.push_back(makeSyncCommand());
    return c;
}

} // namespace velmora::cli
