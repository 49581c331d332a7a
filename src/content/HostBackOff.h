#pragma once

#include <QHash>
#include <QString>

#include <chrono>

namespace olvy {

// When the picture store stops asking a host that does not answer, and for how long. A host
// that fails `failuresBeforeBackOff` times in a row (no answer, or a server error) is left alone
// for `firstRetry`, then asked for one picture; each further failure doubles the wait, up to
// `longestRetry`. Any answer of the host ends its back-off. Not thread-safe: the store uses it
// under its own lock.
class HostBackOff {
public:
    struct Policy {
        int failuresBeforeBackOff = 3;
        std::chrono::milliseconds firstRetry{std::chrono::seconds(30)};
        std::chrono::milliseconds longestRetry{std::chrono::minutes(30)};
    };

    explicit HostBackOff(Policy policy)
        : m_policy(policy)
    {
    }

    // Records a failure of `host`; returns how long to leave it alone from now (zero: it may be
    // asked at once).
    std::chrono::milliseconds failed(const QString& host);
    // Records an answer of `host`; returns whether that ended a back-off.
    bool answered(const QString& host);
    bool isBackingOff(const QString& host) const { return m_failures.value(host) >= m_policy.failuresBeforeBackOff; }
    // Forgets every failure, as a new scan does: each host is asked again at once.
    void forgetAll() { m_failures.clear(); }

private:
    Policy m_policy;
    QHash<QString, int> m_failures; // failures in a row, by host
};

} // namespace olvy
