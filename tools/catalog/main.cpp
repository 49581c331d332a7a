// olvy-catalog: builds, checks and synthesises catalogue files. Usage: olvy-catalog <command> ...

#include "Command.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace olvy::catalog;

namespace {

void printUsage(QTextStream& out)
{
    out << "usage: olvy-catalog <command> [arguments]\n\ncommands:\n";
    for (const Command& command : registeredCommands())
        out << "  " << command.name << ' ' << command.usage << "\n      " << command.summary << '\n';
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);

    if (arguments.isEmpty()) {
        printUsage(err);
        return kExitUsage;
    }
    const QString name = arguments.takeFirst();
    if (name == QLatin1String("help") || name == QLatin1String("--help") || name == QLatin1String("-h")) {
        printUsage(out);
        return kExitOk;
    }
    for (const Command& command : registeredCommands()) {
        if (name == QLatin1String(command.name))
            return command.run(arguments);
    }
    err << "olvy-catalog: unknown command \"" << name << "\"\n\n";
    printUsage(err);
    return kExitUsage;
}
