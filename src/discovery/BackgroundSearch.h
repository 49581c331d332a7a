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
//
// A query may come with a quick one for its first rows (a prefix of its results, enough to fill
// the screen): those are delivered first, when they hold any, then the complete results.
class BackgroundSearch : public QObject {
    Q_OBJECT
public:
    // The matches of one search, as the query returned them (one list, never copied row by row).
    using Results = std::variant<QList<Fragrance>, QList<Brand>, QList<BrandConsolidated>, QList<NoteConsolidated>>;
    // Runs on the search thread, with currentUserLanguage() answering `language`.
    using Query = std::function<Results()>;
    enum class Part {
        FirstRows,
        Complete,
    };
    using Delivery = std::function<void(Results, Part)>;

    // `deliver` receives the newest query's results on the main thread: at most once its
    // first rows, then its complete results.
    explicit BackgroundSearch(Delivery deliver);
    // Interrupts the running query and waits for the thread; nothing is delivered afterwards.
    ~BackgroundSearch() override;

    // Main thread: asks for `query`, superseding every earlier one; `firstRows`, when given,
    // answers the first rows of `query` at once.
    void start(const QString& language, Query query, Query firstRows = {});
    // From a start until its complete results are delivered.
    bool isSearching() const { return m_awaiting.has_value(); }
    // From a start until its first rows or its complete results are delivered.
    bool awaitsFirstRows() const { return m_awaitingFirstRows; }

private:
    struct Job {
        quint64 serial;
        QString language;
        Query query;
        Query firstRows;
    };
    void serve();
    // The query's results on a current catalogue, or none when superseded meanwhile.
    std::optional<Results> runOnCurrentCatalogue(const Job& job);
    bool isSuperseded(quint64 serial);
    // Hands `results` to the main thread, which delivers them unless superseded meanwhile.
    void post(quint64 serial, Results results, Part part);
    void deliverIfNewest(quint64 serial, Results results, Part part);

    Delivery m_deliver;
    ReadOnlyConnection m_connection;
    std::mutex m_mutex;  // the fields below, between the main thread and the search thread
    std::condition_variable m_wake;
    std::optional<Job> m_waiting;
    quint64 m_newest = 0;
    quint64 m_running = 0;
    bool m_stopping = false;
    std::optional<WorkerThread::Busy> m_awaiting;  // main thread only; the automation's idle waits for it
    bool m_awaitingFirstRows = false; // main thread only
    std::thread m_thread;
};

} // namespace olvy
