/*
 * Keeps the process's services in creation order and takes them down again in three passes: stop,
 * wait, destroy. The template get() finds or adds an entry under the recursive mutex, which lets a
 * service ask for others while it is being made. The count of stopped entries marks how far
 * stopWorkers has come.
 */
#include "platform/foundation/Services.h"

#include <algorithm>
#include <atomic>
#include <optional>

namespace olvy {

namespace {

std::atomic<Services*> g_installed = nullptr;

} // namespace

// Only the first object becomes the shared one; a later one works but stays uninstalled, and its
// destructor leaves the pointer alone.
Services::Services()
{
    Services* none = nullptr;
    m_installed = g_installed.compare_exchange_strong(none, this);
}

Services::~Services()
{
    // Must come before the pointer is cleared, so that service destructors calling shared() still
    // reach this object.
    shutdown();
    if (m_installed)
        g_installed = nullptr;
}

Services& Services::shared()
{
    if (Services* installed = g_installed.load())
        return *installed;
    static Services fallback;
    return fallback;
}

void* Services::find(std::type_index type) const
{
    for (const Entry& entry : m_entries) {
        if (entry.type == type)
            return entry.object.get();
    }
    return nullptr;
}

void* Services::add(Entry entry)
{
    m_entries.push_back(std::move(entry));
    return m_entries.back().object.get();
}

void Services::stopWorkers()
{
    // Unlocked while a service stops or waits: its workers may still ask for services. A
    // service made meanwhile is stopped and waited for in the next round.
    const auto step = [this](std::size_t index, std::function<void()> Entry::*member) {
        std::function<void()> work;
        {
            std::lock_guard lock(m_mutex);
            if (index >= m_entries.size())
                return false;
            work = m_entries[index].*member;
        }
        if (work)
            work();
        return true;
    };
    for (;;) {
        std::size_t stopped;
        {
            std::lock_guard lock(m_mutex);
            stopped = m_stoppedCount;
            if (stopped == m_entries.size())
                return;
        }
        std::size_t end = stopped;
        while (step(end, &Entry::stop))
            ++end;
        // Waiting starts only after all were told to stop, so the workers wind down side by side.
        // With three services and a fourth made during the waits, the next round handles index 3
        // alone.
        for (std::size_t index = stopped; index < end; ++index)
            step(index, &Entry::join);
        std::lock_guard lock(m_mutex);
        m_stoppedCount = end;
    }
}

void Services::shutdown()
{
    stopWorkers();
    for (;;) {
        std::shared_ptr<void> last;
        {
            std::lock_guard lock(m_mutex);
            if (m_entries.empty())
                break;
            last = std::move(m_entries.back().object);
            m_entries.pop_back();
            // Keeps the count within the list, so that a service added later is not taken for one
            // already stopped.
            m_stoppedCount = std::min(m_stoppedCount, m_entries.size());
        }
        // Destroyed unlocked: its destructor may ask for a service made before it.
        last.reset();
    }
}

} // namespace olvy
