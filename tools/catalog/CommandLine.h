#pragma once

#include "data/Problem.h"

#include <QCommandLineParser>
#include <QStringList>

#include <optional>

namespace olvy::catalog {

// Parses a command's own arguments (those after its name) with `parser`; on a fault prints it
// with the command's usage to standard error and returns false.
bool parseCommandLine(QCommandLineParser& parser, const QStringList& arguments, const char* commandName);

// The one catalogue file a command takes as its only argument, or nullopt after printing the usage.
std::optional<QString> catalogueArgument(const QStringList& arguments, const char* commandName);

// Prints "olvy-catalog <command>: message" and the command's usage to standard error.
void printUsageError(const char* commandName, const QString& message);

// The time given to --last-update (ISO 8601 or seconds since 1970), or nullopt after printing why not.
std::optional<double> timeArgument(const char* commandName, const QString& text);

// Prints every problem, one per line, to standard error.
void printProblems(const Problems& problems);

// Seconds since 1970-01-01 00:00 UTC, now.
double currentTime();

} // namespace olvy::catalog
