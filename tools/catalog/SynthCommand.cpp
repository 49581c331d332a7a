// olvy-catalog synth --fragrances N --seed S -o FILE [--last-update ISO8601|SECONDS]

#include "CatalogueSynthesizer.h"
#include "Command.h"
#include "CommandLine.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

namespace olvy::catalog {

namespace {

// The default update time is fixed, so that a seed alone decides the file.
constexpr char kDefaultLastUpdate[] = "2025-01-01T00:00:00Z";

// Checks the whole command line before synthesising, so each usage error returns kExitUsage with
// nothing written by this command. The three exit statuses keep a wrong command line, a run that
// ended with problems and a success apart.
int runSynth(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption fragrances(QStringLiteral("fragrances"), QStringLiteral("How many fragrances."), QStringLiteral("N"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("The seed of the random choices."), QStringLiteral("S"));
    const QCommandLineOption output(QStringLiteral("o"), QStringLiteral("The catalogue file to write."), QStringLiteral("FILE"));
    const QCommandLineOption lastUpdate(QStringLiteral("last-update"), QStringLiteral("The update time."), QStringLiteral("TIME"),
                                        QLatin1String(kDefaultLastUpdate));
    parser.addOptions({fragrances, seed, output, lastUpdate});
    if (!parseCommandLine(parser, arguments, "synth"))
        return kExitUsage;
    CatalogueSynthesizer::Options options;
    bool countOk = false;
    bool seedOk = false;
    options.fragrances = parser.value(fragrances).toInt(&countOk);
    options.seed = parser.value(seed).toULongLong(&seedOk);
    // The two flags also catch a missing --fragrances or --seed, since an absent option yields an
    // empty string, which converts to no number. The output name is plain text, so it needs isSet.
    // A count of 0 converts well and is refused by the range.
    if (!parser.positionalArguments().isEmpty() || !parser.isSet(output) || !countOk || !seedOk || options.fragrances < 1
        || options.fragrances > 2000000) {
        printUsageError("synth", QStringLiteral("needs --fragrances N (1 to 2000000), --seed S (a whole number) and -o FILE"));
        return kExitUsage;
    }
    // The default time takes the same path as a typed one, so both forms are parsed alike.
    const std::optional<double> time = timeArgument("synth", parser.value(lastUpdate));
    if (!time)
        return kExitUsage;
    options.lastUpdate = *time;

    QElapsedTimer timer;
    timer.start();
    const Problems problems = CatalogueSynthesizer::synthesize(options, parser.value(output));
    if (!problems.empty()) {
        printProblems(problems);
        return kExitProblems;
    }
    // The size is divided as whole numbers, so it rounds down: a 2.9 MiB file shows 2 and a small
    // one 0. The time is divided as a real number, so 1530 ms shows as 1.53 s.
    QTextStream(stdout) << "wrote " << parser.value(output) << ": " << options.fragrances << " fragrances, "
                        << QFileInfo(parser.value(output)).size() / (qint64(1024) * 1024) << " MiB in " << timer.elapsed() / 1000.0 << " s\n";
    return kExitOk;
}

// Constructed at namespace scope, so main needs no mention of this command.
const CommandRegistration registration({"synth", "--fragrances N --seed S -o FILE [--last-update ISO8601|SECONDS]",
                                        "writes a large invented catalogue for measuring speed", &runSynth});

} // namespace

} // namespace olvy::catalog
