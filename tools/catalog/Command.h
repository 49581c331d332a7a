#pragma once

#include "SubCommand.h"

#include <vector>

namespace olvy::catalog {

// One sub-command of olvy-catalog. Each command lives in its own source file and registers
// itself there with a static CommandRegistration, so adding a command touches no other file
// than the executable's source list.
using Command = tools::SubCommand;

class CommandRegistration {
public:
    explicit CommandRegistration(const Command& command);
};

// Every registered command, sorted by name.
std::vector<Command> registeredCommands();

// Exit statuses shared by every command.
using tools::kExitOk;
inline constexpr int kExitProblems = 1;  // the input was read and found wanting
using tools::kExitUsage;

} // namespace olvy::catalog
