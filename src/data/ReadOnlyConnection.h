#pragma once

#include "platform/sqlite/SqliteDatabase.h"

#include <QtGlobal>

#include <mutex>

struct sqlite3;

namespace olvy {

// A read-only connection of its own to the working catalogue, for one background thread.
// While a `Use` of it lives on a thread, every query manager statement run on that thread runs
// on this connection, prepared for the one run and without the shared connection's lock: it
// never waits for the main thread's queries, nor they for it. One statement reads one
// consistent catalogue even when the working file is replaced meanwhile (the replacement is
// renamed over it; this connection keeps reading the file it opened).
class ReadOnlyConnection {
public:
    ReadOnlyConnection();
    ~ReadOnlyConnection();
    ReadOnlyConnection(const ReadOnlyConnection&) = delete;
    ReadOnlyConnection& operator=(const ReadOnlyConnection&) = delete;

    // Opens it, or opens it again when the working catalogue was closed or replaced since it
    // was opened; false when the file cannot be opened.
    bool openCurrent();
    // Whether the working catalogue is still the one it was opened on (the connection's thread).
    bool isCurrent() const;
    // From any thread: stops the statement running on it, which then yields no more rows.
    void interrupt();

    // The connection's thread's queries run on it while a Use lives.
    class Use {
    public:
        explicit Use(ReadOnlyConnection& connection);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        SqliteDatabase* m_previous;
    };

private:
    void close();

    SqliteDatabase m_database;  // opened, used and closed on the connection's thread only
    quint64 m_generation = 0;
    mutable std::mutex m_mutex;
    sqlite3* m_interruptible = nullptr;  // the open handle, for interrupt(); under m_mutex
};

} // namespace olvy
