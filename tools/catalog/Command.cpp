#include "Command.h"

#include <algorithm>
#include <cstring>

namespace olvy::catalog {

namespace {
// A function-local static, so registrations from other files' static objects always
// find it constructed.
std::vector<Command>& registry()
{
    static std::vector<Command> commands;
    return commands;
}
} // namespace

CommandRegistration::CommandRegistration(const Command& command)
{
    registry().push_back(command);
}

std::vector<Command> registeredCommands()
{
    std::vector<Command> commands = registry();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    return commands;
}

} // namespace olvy::catalog
