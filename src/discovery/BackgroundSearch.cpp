#include "BackgroundSearch.h"

#include "data/UserLanguage.h"
#include "platform/foundation/WorkerThread.h"

namespace olvy {

BackgroundSearch::BackgroundSearch(std::function<void(Results)> deliver)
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

void BackgroundSearch::start(const QString& language, Query query)
{
    if (!m_awaiting)
        m_awaiting.emplace();
    {
        std::lock_guard lock(m_mutex);
        m_waiting = Job{++m_newest, language, std::move(query)};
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
        QMetaObject::invokeMethod(this, [this, serial = job.serial, found = std::move(*results)]() mutable {
            deliverIfNewest(serial, std::move(found));
        }, Qt::QueuedConnection);
    }
}

std::optional<BackgroundSearch::Results> BackgroundSearch::runOnCurrentCatalogue(const Job& job)
{
    const UserLanguageOnThisThread language(job.language);
    for (;;) {
        // Without a connection of its own (the file cannot be opened) the query runs on the
        // shared one, which gives the same rows.
        const bool ownConnection = m_connection.openCurrent();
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

void BackgroundSearch::deliverIfNewest(quint64 serial, Results results)
{
    {
        std::lock_guard lock(m_mutex);
        if (serial != m_newest)
            return;
    }
    m_awaiting.reset();
    m_deliver(std::move(results));
}

} // namespace olvy
