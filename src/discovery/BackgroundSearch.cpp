#include "BackgroundSearch.h"

#include "data/UserLanguage.h"
#include "platform/foundation/WorkerThread.h"

namespace olvy {

namespace {
bool isEmpty(const BackgroundSearch::Results& results)
{
    return std::visit([](const auto& list) { return list.isEmpty(); }, results);
}
} // namespace

BackgroundSearch::BackgroundSearch(Delivery deliver)
    : m_deliver(std::move(deliver))
    , m_thread([this] { serve(); })
{
}

BackgroundSearch::~BackgroundSearch()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_waiting.reset();
        m_connection.interrupt();
    }
    m_wake.notify_one();
    m_thread.join();
}

void BackgroundSearch::start(const QString& language, Query query, Query firstRows)
{
    if (!m_awaiting)
        m_awaiting.emplace();
    m_awaitingFirstRows = true;
    {
        std::lock_guard lock(m_mutex);
        m_waiting = Job{++m_newest, language, std::move(query), std::move(firstRows)};
        // The running query can only be dropped now: stop it rather than wait for it.
        if (m_running)
            m_connection.interrupt();
    }
    m_wake.notify_one();
}

bool BackgroundSearch::isSuperseded(quint64 serial)
{
    std::lock_guard lock(m_mutex);
    return m_stopping || serial != m_newest;
}

void BackgroundSearch::serve()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_waiting; });
            if (m_stopping)
                return;
            job = std::move(*m_waiting);
            m_waiting.reset();
            m_running = job.serial;
        }
        std::optional<Results> results = runOnCurrentCatalogue(job);
        {
            std::lock_guard lock(m_mutex);
            m_running = 0;
        }
        // A superseded query's results are freed here, off the main thread.
        if (!results || isSuperseded(job.serial))
            continue;
        post(job.serial, std::move(*results), Part::Complete);
    }
}

void BackgroundSearch::post(quint64 serial, Results results, Part part)
{
    QMetaObject::invokeMethod(
        this, [this, serial, part, found = std::move(results)]() mutable {
            deliverIfNewest(serial, std::move(found), part);
        },
        Qt::QueuedConnection);
}

std::optional<BackgroundSearch::Results> BackgroundSearch::runOnCurrentCatalogue(const Job& job)
{
    const UserLanguageOnThisThread language(job.language);
    bool firstRowsPosted = !job.firstRows;
    for (;;) {
        // Without a connection of its own (the file cannot be opened) the query runs on the
        // shared one, which gives the same rows.
        const bool ownConnection = m_connection.openCurrent();
        if (!firstRowsPosted) {
            Results first;
            {
                const ReadOnlyConnection::Use use(m_connection);
                first = job.firstRows();
            }
            if (isSuperseded(job.serial))
                return std::nullopt;
            // From a replaced catalogue they are read again from the new one.
            if (ownConnection && !m_connection.isCurrent())
                continue;
            firstRowsPosted = true;
            // None yet: the list keeps what it shows until the complete results come.
            if (!isEmpty(first))
                post(job.serial, std::move(first), Part::FirstRows);
        }
        Results results;
        {
            const ReadOnlyConnection::Use use(m_connection);
            results = job.query();
        }
        if (isSuperseded(job.serial))
            return std::nullopt;
        if (!ownConnection || m_connection.isCurrent())
            return results;
    }
}

void BackgroundSearch::deliverIfNewest(quint64 serial, Results results, Part part)
{
    {
        std::lock_guard lock(m_mutex);
        if (serial != m_newest)
            return;
    }
    m_awaitingFirstRows = false;
    if (part == Part::Complete)
        m_awaiting.reset();
    m_deliver(std::move(results), part);
}

} // namespace olvy
