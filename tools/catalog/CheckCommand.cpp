// olvy-catalog check FILE

#include "CatalogueChecker.h"
#include "Command.h"
#include "CommandLine.h"

namespace olvy::catalog {

namespace {

int runCheck(const QStringList& arguments)
{
    QCommandLineParser parser;
    if (!parseCommandLine(parser, arguments, "check"))
        return kExitUsage;
    if (parser.positionalArguments().size() != 1) {
        printUsageError("check", QStringLiteral("needs one catalogue file"));
        return kExitUsage;
    }
    const Problems problems = CatalogueChecker::check(parser.positionalArguments().front());
    printProblems(problems);
    return problems.empty() ? kExitOk : kExitProblems;
}

const CommandRegistration registration({"check", "FILE", "verifies a catalogue file against what the app relies on", &runCheck});

} // namespace

} // namespace olvy::catalog
