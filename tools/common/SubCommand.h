#pragma once

#include <QStringList>

#include <vector>

namespace olvy::tools {

// One sub-command of a command-line tool: `tool <name> [arguments]`.
struct SubCommand {
    const char* name;
    const char* usage;    // the arguments, as shown in the usage text
    const char* summary;  // one line
    // Runs with the arguments after the sub-command's name; returns the exit status.
    int (*run)(const QStringList& arguments);
};

// Exit statuses every tool shares; each tool adds its own status 1.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;  // the command line itself was wrong

// What a tool calls itself and its sub-commands, for the usage text.
struct SubCommandNames {
    const char* tool;      // "olvy-catalog"
    const char* singular;  // "command", as in "usage: olvy-catalog <command> [arguments]"
    const char* plural;    // "commands", the heading of the list
};

// Runs the sub-command that the first of `arguments` names with the rest. "help", "--help" and
// "-h" print the usage to standard output; no name or an unknown one prints it to standard
// error and returns kExitUsage.
int runSubCommand(const SubCommandNames& names, const std::vector<SubCommand>& commands, QStringList arguments);

} // namespace olvy::tools
