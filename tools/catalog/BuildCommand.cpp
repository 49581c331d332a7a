// olvy-catalog build SRC_DIR -o FILE [--last-update ISO8601|SECONDS]

#include "CatalogueBuilder.h"
#include "Command.h"
#include "CommandLine.h"
#include "data/CatalogueRules.h"

#include <QTextStream>

namespace olvy::catalog {

namespace {

int runBuild(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption output(QStringLiteral("o"), QStringLiteral("The catalogue file to write."), QStringLiteral("FILE"));
    const QCommandLineOption lastUpdate(QStringLiteral("last-update"), QStringLiteral("The update time (default: now)."), QStringLiteral("TIME"));
    parser.addOptions({output, lastUpdate});
    if (!parseCommandLine(parser, arguments, "build"))
        return kExitUsage;
    if (parser.positionalArguments().size() != 1 || !parser.isSet(output)) {
        printUsageError("build", QStringLiteral("needs one source folder and -o FILE"));
        return kExitUsage;
    }
    const double now = currentTime();
    double updateTime = now;
    if (parser.isSet(lastUpdate)) {
        const std::optional<double> time = timeArgument("build", parser.value(lastUpdate));
        if (!time)
            return kExitUsage;
        updateTime = *time;
    }
    // The rule every kiosk applies: a catalogue it would refuse is never written.
    if (const QString problem = updateTimeProblem(updateTime, qint64(now)); !problem.isEmpty()) {
        printUsageError("build", QStringLiteral("--last-update %1: %2").arg(parser.value(lastUpdate), problem));
        return kExitUsage;
    }
    const Problems problems = CatalogueBuilder::build(parser.positionalArguments().front(), parser.value(output), updateTime, now);
    if (!problems.empty()) {
        printProblems(problems);
        QTextStream(stderr) << "olvy-catalog build: " << problems.size() << " problem(s), nothing written\n";
        return kExitProblems;
    }
    return kExitOk;
}

// Constructed during static initialisation, this object passes on runBuild's address; nothing else
// in this file calls the function.
const CommandRegistration registration({"build", "SRC_DIR -o FILE [--last-update ISO8601|SECONDS]",
                                        "builds a catalogue from CSV sources, refusing it whole when any row is wrong", &runBuild});

} // namespace

} // namespace olvy::catalog
