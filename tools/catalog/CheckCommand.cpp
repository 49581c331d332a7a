// olvy-catalog check FILE

#include "data/CatalogueChecker.h"
#include "Command.h"
#include "CommandLine.h"

namespace olvy::catalog {

namespace {

// Exits with kExitUsage before any file is checked if the arguments are wrong, and with
// kExitProblems as soon as one problem is found.
int runCheck(const QStringList& arguments)
{
    const std::optional<QString> path = catalogueArgument(arguments, "check");
    if (!path)
        return kExitUsage;
    const Problems problems = CatalogueChecker::check(*path);
    printProblems(problems);
    return problems.empty() ? kExitOk : kExitProblems;
}

// Constructing this static object puts the command into the list that registeredCommands()
// returns.
const CommandRegistration registration({"check", "FILE", "verifies a catalogue file against what the app relies on", &runCheck});

} // namespace

} // namespace olvy::catalog
