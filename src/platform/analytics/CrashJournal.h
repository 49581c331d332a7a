#pragma once

#include "platform/analytics/Hit.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace olvy {

// Records one error report when the process dies of an escaping C++ exception,
// std::terminate or a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT).
//
// A dying process cannot be trusted to run SQLite, allocate or take a lock, so the report goes
// to a small journal file of this process that is opened when reporting is switched on; the
// signal path formats into a stack buffer and writes it with write(2) only. The next start reads
// the journals of earlier processes into the outbox (collect()) and removes them.
//
// Journal line: time-ms TAB kind TAB tracking-id TAB screen-name TAB description {TAB key=value} LF
// with kind "uncaught_exception", "terminate" or "signal". A line cut short by the death of the
// process (no LF) is ignored.
class CrashJournal {
public:
    // The folder of journals beside the outbox file at `outboxPath`.
    static QString directoryFor(const QString& outboxPath);

    // Opens this process's journal in `directory` and installs the handlers (once per process;
    // a second call moves the journal). False when the journal cannot be opened.
    static bool install(const QString& directory);
    // Restores the previous handlers and closes the journal.
    static void uninstall();

    // What the next report names as the tracker and the screen on show ("where").
    static void setTrackingId(const QString& trackingId);
    static void setScreenName(const QString& screenName);

    struct Reports {
        std::vector<std::pair<QString, Hit>> hits;  // each with a key unique to its journal line
        QStringList files;                          // the journals read, to remove once stored
    };
    // The reports in the journals of earlier processes in `directory`.
    static Reports collect(const QString& directory);
};

} // namespace olvy
