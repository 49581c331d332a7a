/*
 * Does the argument handling and error output that commands have in common. Functions that return
 * a bool or an optional have already printed the reason when they fail, so a command needs to do
 * no more than return its exit status. Messages go to standard error.
 */
#include "CommandLine.h"

#include "CatalogueValues.h"
#include "Command.h"

#include <QDateTime>
#include <QTextStream>

#include <cstring>

namespace olvy::catalog {

void printUsageError(const char* commandName, const QString& message)
{
    QTextStream err(stderr);
    err << "olvy-catalog " << commandName << ": " << message << '\n';
    // The usage text comes from the command's own registration; a name that is not registered gets
    // the message without a usage line.
    for (const Command& command : registeredCommands()) {
        if (std::strcmp(command.name, commandName) == 0)
            err << "usage: olvy-catalog " << command.name << ' ' << command.usage << '\n';
    }
}

bool parseCommandLine(QCommandLineParser& parser, const QStringList& arguments, const char* commandName)
{
    // parse() takes the first entry as the program name, so without one the first real argument
    // would be lost. Unlike process(), it returns on an error instead of ending the program.
    if (parser.parse(QStringList{QStringLiteral("olvy-catalog")} + arguments))
        return true;
    printUsageError(commandName, parser.errorText());
    return false;
}

std::optional<QString> catalogueArgument(const QStringList& arguments, const char* commandName)
{
    QCommandLineParser parser;
    if (!parseCommandLine(parser, arguments, commandName))
        return std::nullopt;
    if (parser.positionalArguments().size() != 1) {
        printUsageError(commandName, QStringLiteral("needs one catalogue file"));
        return std::nullopt;
    }
    return parser.positionalArguments().front();
}

std::optional<double> timeArgument(const char* commandName, const QString& text)
{
    const std::optional<double> time = parseTime(text);
    if (!time)
        printUsageError(commandName, QStringLiteral("--last-update %1 is neither ISO 8601 nor seconds since 1970").arg(quoted(text)));
    return time;
}

void printProblems(const Problems& problems)
{
    QTextStream err(stderr);
    for (const Problem& problem : problems)
        err << problem.text() << '\n';
}

double currentTime()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

} // namespace olvy::catalog
