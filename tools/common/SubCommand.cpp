/*
 * Dispatches a tool's first argument to the matching entry of its command table and hands back
 * that entry's exit status.
 */
#include "SubCommand.h"

#include <QTextStream>

namespace olvy::tools {

namespace {

// The caller picks the stream, so one text serves both as an answer and as part of an error.
void printUsage(QTextStream& out, const SubCommandNames& names, const std::vector<SubCommand>& commands)
{
    out << "usage: " << names.tool << " <" << names.singular << "> [arguments]\n\n" << names.plural << ":\n";
    for (const SubCommand& command : commands)
        out << "  " << command.name << ' ' << command.usage << "\n      " << command.summary << '\n';
}

} // namespace

int runSubCommand(const SubCommandNames& names, const std::vector<SubCommand>& commands, QStringList arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.isEmpty()) {
        printUsage(err, names, commands);
        return kExitUsage;
    }
    // Removing the name leaves the command its own arguments: "synth --seed 7" passes on "--seed
    // 7".
    const QString name = arguments.takeFirst();
    if (name == QLatin1String("help") || name == QLatin1String("--help") || name == QLatin1String("-h")) {
        printUsage(out, names, commands);
        return kExitOk;
    }
    // The first match wins, and a command named "help" would never be reached.
    for (const SubCommand& command : commands) {
        if (name == QLatin1String(command.name))
            return command.run(arguments);
    }
    err << names.tool << ": unknown " << names.singular << " \"" << name << "\"\n\n";
    printUsage(err, names, commands);
    return kExitUsage;
}

} // namespace olvy::tools
