#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;

namespace olvy {

class SqliteDatabase;

// Whether an opened catalogue's search index matches its rows (SearchIndex::status), worked
// out on a thread of its own. The check reads every searched text, which on a large catalogue
// takes longer than the rest of a launch, and nothing before the first search needs its
// answer; whoever asks for the answer while the check still runs waits for it.
class SearchIndexCheck {
public:
    // Opens the check's own read-only connection to the catalogue; false when it cannot.
    using Opener = std::function<bool(SqliteDatabase&)>;

    SearchIndexCheck() = default;
    ~SearchIndexCheck();
    SearchIndexCheck(const SearchIndexCheck&) = delete;
    SearchIndexCheck& operator=(const SearchIndexCheck&) = delete;

    // Checks the catalogue that `open` opens; a check still running is stopped first.
    void start(Opener open);
    // The catalogue was closed: a check still running is stopped, and until the next start
    // the index counts as not current.
    void cancel();
    // Whether the latest check found the index current, waiting for it while it runs.
    bool isCurrent();
    // Waits for the check's thread to end; after cancel(), it ends at its next row.
    void join();

private:
    void run(const Opener& open, quint64 ticket);
    // Ends the check of `ticket` with `current` unless a start or cancel came since; under m_mutex.
    void answer(quint64 ticket, bool current);

    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::thread m_thread;
    // Moved on by every start and cancel: the answer of an earlier ticket is dropped.
    quint64 m_ticket = 0;
    bool m_running = false;
    bool m_current = false;
    // The running check's connection, for interrupting it.
    sqlite3* m_reading = nullptr;
};

} // namespace olvy
