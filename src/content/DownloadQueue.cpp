/*
 * Keeps a name in the set from append() until clearCurrent(), so a name being fetched is not
 * queued twice but can be queued again afterwards.
 */
#include "DownloadQueue.h"

namespace olvy {

bool DownloadQueue::append(const QString& name)
{
    if (m_names.contains(name))
        return false;
    m_names.insert(name);
    m_order.push_back(name);
    return true;
}

std::optional<QString> DownloadQueue::takeFirst()
{
    // The previous name is released even when nothing is waiting.
    clearCurrent();
    if (m_order.empty())
        return std::nullopt;
    m_current = std::move(m_order.front());
    m_order.pop_front();
    return m_current;
}

void DownloadQueue::clearCurrent()
{
    if (m_current)
        m_names.remove(*std::exchange(m_current, std::nullopt));
}

} // namespace olvy
