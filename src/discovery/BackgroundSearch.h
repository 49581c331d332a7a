#pragma once

#include "data/Brand.h"
#include "data/Fragrance.h"
#include "data/NoteConsolidated.h"
#include "data/ReadOnlyConnection.h"
#include "platform/foundation/WorkerThread.h"

#include <QList>
#include <QObject>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

namespace olvy {

// Runs a search screen's queries on a thread of its own, on a read-only connection of its own,
// so that a keystroke never waits for a query. One query runs at a time and the newest wins: a
// waiting query is dropped when a newer one comes, a running one is interrupted, and only the
// newest query's results are delivered, on the main thread, through the data layer's own search
// functions and so with exactly their rows and order. Results read from a catalogue that was
// replaced during the query are never delivered: the query runs again on the new catalogue.
class BackgroundSearch : public QObject {
    Q_OBJECT
public:
    // The matches of one search, as the query returned them (one list, never copied row by row).
    using Results = std::variant<QList<Fragrance>, QList<Brand>, QList<BrandConsolidated>, QList<NoteConsolidated>>;
    // Runs on the search thread, with currentUserLanguage() answering `language`.
    using Query = std::function<Results()>;

    // `deliver` receives the newest query's results on the main thread.
    explicit BackgroundSearch(std::function<void(Results)> deliver);
    // Interrupts the running query and waits for the thread; nothing is delivered afterwards.
    ~BackgroundSearch() override;

    // Main thread: asks for `query`, superseding every earlier one.
    void start(const QString& language, Query query);
    // From a start until its results are delivered.
    bool isSearching() const { return m_awaiting.has_value(); }

private:
    struct Job {
        quint64 serial;
        QString language;
        Query query;
    };
    void serve();
    // The query's results on a current catalogue, or none when superseded meanwhile.
    std::optional<Results> runOnCurrentCatalogue(const Job& job);
    bool isSuperseded(quint64 serial);
    void deliverIfNewest(quint64 serial, Results results);

    std::function<void(Results)> m_deliver;
    ReadOnlyConnection m_connection;
    std::mutex m_mutex;  // the fields below, between the main thread and the search thread
    std::condition_variable m_wake;
    std::optional<Job> m_waiting;
    quint64 m_newest = 0;
    quint64 m_running = 0;
    bool m_stopping = false;
    std::optional<WorkerThread::Busy> m_awaiting;  // main thread only; the automation's idle waits for it
    std::thread m_thread;
};

} // namespace olvy
