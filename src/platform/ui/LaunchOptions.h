#pragma once

#include <QString>
#include <QStringList>

namespace olvy {

// The program's command line:
//   [--kiosk] [--automation SOCKET] [--gallery] [--log-file PATH] [olvy:URL]
//   --status [--json] | --help | --version
// Read before the application object exists, so that the answers that need no display
// (help, version, status) come on a machine without one, and the log file takes every line.
struct LaunchOptions {
    bool kiosk = false;
    QString automationSocket; // empty: no automation
    bool gallery = false;
    QString logFile; // empty: standard error alone
    QString url; // the first positional argument
    bool help = false;
    bool version = false;
    bool status = false;
    bool json = false;
    QString error; // set when the command line is not one of the forms above

    // `arguments` starts with the program's name, as argv does.
    static LaunchOptions parse(const QStringList& arguments);
    // The usage text of --help; needs the application object (a QCoreApplication will do).
    static QString helpText();
};

} // namespace olvy
