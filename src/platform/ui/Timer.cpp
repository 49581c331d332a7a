/*
 * Runs a function from a QTimer and keeps one count of the running timers, which each timer leaves
 * once: when invalidated, at its single firing, or when deleted while active.
 */
#include "platform/ui/Timer.h"

#include <QPointer>

namespace olvy {

namespace {
int g_active = 0;
}

Timer::Timer(double interval, bool repeats, Function function, QObject* owner)
    : QObject(owner)
    , m_function(std::move(function))
    , m_ownsItself(owner == nullptr)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    // 0.25 s gives 250 ms; anything that rounds to 0 or less becomes 1 ms.
    m_timer.setInterval(qMax(1, qRound(interval * 1000)));
    m_timer.setSingleShot(!repeats);
    connect(&m_timer, &QTimer::timeout, this, &Timer::fire);
    m_timer.start();
    ++g_active;
}

Timer::~Timer()
{
    if (m_timer.isActive())
        --g_active;
}

Timer* Timer::scheduledTimer(double interval, bool repeats, Function function, QObject* owner)
{
    return new Timer(interval, repeats, std::move(function), owner);
}

void Timer::invalidate()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    --g_active;
    if (m_ownsItself)
        deleteLater();
}

int Timer::activeCount()
{
    return g_active;
}

void Timer::fire()
{
    QPointer<Timer> self(this);
    const bool last = m_timer.isSingleShot();
    // A single-shot QTimer is already inactive when it fires, so neither invalidate() nor the
    // destructor would lower the count.
    if (last)
        --g_active;
    if (m_function)
        m_function(this);
    if (self && last && m_ownsItself)
        deleteLater();
}

} // namespace olvy
