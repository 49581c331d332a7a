/*
 * Counts failures in a row for each host and works out the wait from that count alone.
 */
#include "HostBackOff.h"

#include <algorithm>

namespace olvy {

std::chrono::milliseconds HostBackOff::failed(const QString& host)
{
    const int failures = ++m_failures[host];
    if (failures < m_policy.failuresBeforeBackOff)
        return std::chrono::milliseconds(0);
    // With the default policy the third failure gives 30 s, the fourth 60 s, and the ninth 1920 s,
    // cut to 1800 s. The loop stops at the limit, so a long run of failures cannot overflow the
    // wait.
    std::chrono::milliseconds wait = m_policy.firstRetry;
    for (int i = m_policy.failuresBeforeBackOff; i < failures && wait < m_policy.longestRetry; ++i)
        wait *= 2;
    return std::min(wait, m_policy.longestRetry);
}

bool HostBackOff::answered(const QString& host)
{
    const auto found = m_failures.constFind(host);
    if (found == m_failures.cend())
        return false;
    const bool wasBackingOff = *found >= m_policy.failuresBeforeBackOff;
    m_failures.erase(found);
    return wasBackingOff;
}

} // namespace olvy
