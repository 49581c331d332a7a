#pragma once

#include <QString>

#include <functional>
#include <mutex>
#include <vector>

namespace olvy {

// Process-wide, thread-safe broadcast of named notices without payload.
// Observers run synchronously on the posting thread, in registration order.
class NotificationCenter {
public:
    using Token = quint64;
    using Handler = std::function<void()>;

    static NotificationCenter& defaultCenter();

    Token addObserver(const QString& name, Handler handler);
    void removeObserver(Token token);
    void post(const QString& name);

private:
    struct Observer {
        Token token;
        QString name;
        Handler handler;
    };

    std::mutex m_mutex;
    std::vector<Observer> m_observers;
    Token m_nextToken = 1;
};

} // namespace olvy
