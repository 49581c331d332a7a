#pragma once

#include <QStringList>

#include <vector>

namespace olvy::catalog {

// One sub-command of olvy-catalog. Each command lives in its own source file and registers
// itself there with a static CommandRegistration, so adding a command touches no other file
// than the executable's source list.
struct Command {
    const char* name;
    const char* usage;    // the arguments, as shown in the usage text
    const char* summary;  // one line
    // Runs with the arguments after the command name; returns the exit status.
    int (*run)(const QStringList& arguments);
};

class CommandRegistration {
public:
    explicit CommandRegistration(const Command& command);
};

// Every registered command, sorted by name.
std::vector<Command> registeredCommands();

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitProblems = 1;  // the input was read and found wanting
inline constexpr int kExitUsage = 2;     // the command line itself was wrong

} // namespace olvy::catalog
