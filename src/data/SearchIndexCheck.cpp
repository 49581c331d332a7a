/*
 * Runs the index status check on a worker thread and hands its verdict to waiting callers. Each
 * start or cancel raises the ticket; run keeps the ticket it began with, and its verdict counts
 * only while the two match. The mutex guards ticket, flags and raw handle, but is not held during
 * the slow reading.
 */
#include "SearchIndexCheck.h"

#include "data/SearchIndex.h"
#include "platform/foundation/SystemLog.h"
#include "platform/sqlite/SqliteDatabase.h"

#include <sqlite3.h>

namespace olvy {

SearchIndexCheck::~SearchIndexCheck()
{
    cancel();
    // The thread uses this object, and destroying a joinable std::thread ends the program.
    join();
}

void SearchIndexCheck::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void SearchIndexCheck::start(Opener open)
{
    // Interrupted, the earlier check ends at its next row.
    cancel();
    // Joined before locking, because run needs the mutex to finish.
    join();
    std::lock_guard lock(m_mutex);
    m_running = true;
    m_thread = std::thread([this, open = std::move(open), ticket = m_ticket] { run(open, ticket); });
}

void SearchIndexCheck::cancel()
{
    std::lock_guard lock(m_mutex);
    ++m_ticket;
    m_running = false;
    m_current = false;
    if (m_reading)
        sqlite3_interrupt(m_reading);
    m_answered.notify_all();
}

bool SearchIndexCheck::isCurrent()
{
    std::unique_lock lock(m_mutex);
    // Before the first start nothing is running, so this returns false at once.
    m_answered.wait(lock, [this] { return !m_running; });
    return m_current;
}

void SearchIndexCheck::run(const Opener& open, quint64 ticket)
{
    SqliteDatabase database(QStringLiteral("search index check"));
    const bool opened = open(database);
    {
        std::lock_guard lock(m_mutex);
        // A cancel during opening found no handle to interrupt, so the ticket is compared here.
        if (!opened || ticket != m_ticket) {
            if (!opened && ticket == m_ticket)
                SystemLog::write(QStringLiteral("search index not checked: can't open the catalogue again; searching without it"));
            answer(ticket, false);
            return;
        }
        m_reading = database.handle();
    }
    database.startStepClock();
    const SearchIndex::Status status = SearchIndex::status(database.handle());
    std::lock_guard lock(m_mutex);
    // Cleared before the connection closes, so that no interrupt reaches a closed handle.
    m_reading = nullptr;
    // An interrupted check's status means nothing, so it is neither logged nor stored.
    if (ticket != m_ticket)
        return;
    if (status == SearchIndex::Status::Stale)
        SystemLog::write(QStringLiteral("search index is stale; searching without it"));
    answer(ticket, status == SearchIndex::Status::Current);
}

void SearchIndexCheck::answer(quint64 ticket, bool current)
{
    if (ticket != m_ticket)
        return;
    m_current = current;
    m_running = false;
    m_answered.notify_all();
}

} // namespace olvy
