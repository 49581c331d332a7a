// olvy-catalog: builds, checks and synthesises catalogue files. Usage: olvy-catalog <command> ...

#include "Command.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    return olvy::tools::runSubCommand({"olvy-catalog", "command", "commands"}, olvy::catalog::registeredCommands(),
                                      QCoreApplication::arguments().mid(1));
}
