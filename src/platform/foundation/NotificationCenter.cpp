/*
 * Keeps a list of observers under a mutex and calls those whose name matches a posted notice.
 * Tokens count upwards and are not reused, so removing one twice does nothing.
 */
#include "NotificationCenter.h"

#include <algorithm>

namespace olvy {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString& name, Handler handler)
{
    std::lock_guard lock(m_mutex);
    const Token token = m_nextToken++;
    m_observers.push_back({token, name, std::move(handler)});
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_observers, [token](const Observer& o) { return o.token == token; });
}

void NotificationCenter::post(const QString& name)
{
    // Handlers run outside the lock so that they may add or remove observers themselves.
    std::vector<Handler> handlers;
    {
        std::lock_guard lock(m_mutex);
        // Copies the handlers, so one removed after this point still runs for this notice, and one
        // added meanwhile waits for the next.
        for (const Observer& o : m_observers) {
            if (o.name == name)
                handlers.push_back(o.handler);
        }
    }
    for (const Handler& handler : handlers)
        handler();
}

} // namespace olvy
