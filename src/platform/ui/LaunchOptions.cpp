/*
 * Turns the command line into a LaunchOptions value and produces the matching usage text. Both
 * functions build the same Parser, so the options accepted and the options described cannot drift
 * apart. Nothing is printed or acted on here: the caller checks `error` first and then the flags.
 */
#include "platform/ui/LaunchOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace olvy {

namespace {

// The options are members because parse looks up each result through the same object that was
// registered. A new option needs a member, a place in addOptions and a line in parse.
struct Parser {
    QCommandLineParser parser;
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and leave.")};
    const QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the program's version and leave.")};
    const QCommandLineOption kiosk{QStringLiteral("kiosk"), QStringLiteral("Full screen, without window decorations.")};
    const QCommandLineOption automation{QStringLiteral("automation"),
        QStringLiteral("Accept automation commands on the local socket <name>."), QStringLiteral("name")};
    const QCommandLineOption gallery{QStringLiteral("gallery"), QStringLiteral("Show the gallery of every kind of view instead.")};
    const QCommandLineOption logFile{QStringLiteral("log-file"),
        QStringLiteral("Write the log also to <path>, rotated at 4 MiB with 4 earlier files kept."), QStringLiteral("path")};
    const QCommandLineOption status{QStringLiteral("status"),
        QStringLiteral("Print the installed kiosk's state (catalogue, last data check, pictures, analytics) and leave; "
                       "needs no display.")};
    const QCommandLineOption json{QStringLiteral("json"), QStringLiteral("With --status: print it as one JSON object.")};

    Parser()
    {
        parser.setApplicationDescription(QStringLiteral("Olvy fragrance finder"));
        parser.addOptions({help, version, kiosk, automation, gallery, logFile, status, json});
        parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("An olvy: address to open."), QStringLiteral("[olvy:URL]"));
    }
};

} // namespace

LaunchOptions LaunchOptions::parse(const QStringList& arguments)
{
    Parser p;
    LaunchOptions options;
    // QCommandLineParser::parse reports a bad command line by returning false, where process would
    // end the program. The other fields then keep their defaults.
    if (!p.parser.parse(arguments)) {
        options.error = p.parser.errorText();
        return options;
    }
    options.help = p.parser.isSet(p.help);
    options.version = p.parser.isSet(p.version);
    options.kiosk = p.parser.isSet(p.kiosk);
    // Empty when the option is not given.
    options.automationSocket = p.parser.value(p.automation);
    options.gallery = p.parser.isSet(p.gallery);
    options.logFile = p.parser.value(p.logFile);
    options.status = p.parser.isSet(p.status);
    options.json = p.parser.isSet(p.json);
    if (!p.parser.positionalArguments().isEmpty())
        options.url = p.parser.positionalArguments().constFirst();
    // The first rule broken gives the message, so two addresses together with a lone --json report
    // the addresses. The fields are already filled by now, so a set `error` does not mean that
    // they are empty. `--log-file=` counts as set with an empty value, which the last test
    // catches.
    if (p.parser.positionalArguments().size() > 1)
        options.error = QStringLiteral("Only one address can be opened at a time.");
    else if (options.json && !options.status)
        options.error = QStringLiteral("--json goes with --status.");
    else if (p.parser.isSet(p.logFile) && options.logFile.isEmpty())
        options.error = QStringLiteral("--log-file needs a path.");
    return options;
}

QString LaunchOptions::helpText()
{
    Parser p;
    // The result is ignored on purpose of the call: the usage text comes from the registered
    // options, even when the arguments are wrong.
    p.parser.parse(QCoreApplication::arguments());
    return p.parser.helpText();
}

} // namespace olvy
