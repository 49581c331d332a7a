#pragma once

#include <QSet>
#include <QString>

#include <deque>
#include <optional>

namespace olvy {

// The picture names waiting to be fetched, first in first out, and the one being fetched. A
// set beside the order answers "queued already?" at once, whatever the length: a scan of a
// large catalogue queues hundreds of thousands of names. Not thread-safe: the store uses it
// under its own lock.
class DownloadQueue {
public:
    // Appends `name` unless it is waiting or being fetched; returns whether it did.
    bool append(const QString& name);
    // Takes the first waiting name; it counts as being fetched until the next takeFirst() or
    // clearCurrent().
    std::optional<QString> takeFirst();
    void clearCurrent();
    bool contains(const QString& name) const { return m_names.contains(name); }
    bool hasWaiting() const { return !m_order.empty(); }
    qsizetype waitingCount() const { return qsizetype(m_order.size()); }

private:
    std::deque<QString> m_order;
    std::optional<QString> m_current;
    QSet<QString> m_names; // the waiting ones and the current one
};

} // namespace olvy
