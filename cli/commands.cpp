#include "cli/command.h"

namespace velmora::cli {

// Each command file gives one factory per command.
std::unique_ptr<Command> makeFoldersCommand();
std::unique_ptr<Command> makeListCommand();
std::unique_ptr<Command> makeShowCommand();
std::unique_ptr<Command> makeAddCommand();
std::unique_ptr<Command> makeMoveCommand();
std::unique_ptr<Command> makeDeleteCommand();

std::vector<std::unique_ptr<Command>> allCommands()
{
    std::vector<std::unique_ptr<Command>> c;
    c.push_back(makeFoldersCommand());
    c.push_back(makeListCommand());
    c.push_back(makeShowCommand());
    c.push_back(makeAddCommand());
    c.push_back(makeMoveCommand());
    c.push_back(makeDeleteCommand());
    return c;
}

} // namespace velmora::cli
