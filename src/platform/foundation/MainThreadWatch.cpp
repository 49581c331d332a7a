#include "MainThreadWatch.h"

#include "platform/foundation/SystemLog.h"

#include <QEvent>
#include <QMetaEnum>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace olvy {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// A stall this long is logged by the watching thread while it still runs.
constexpr milliseconds kStillRunning{1000};

qint64 nowNs()
{
    return std::chrono::duration_cast<nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Watch {
    std::atomic<bool> watching = false;
    std::atomic<qint64> thresholdNs = 0;
    // When the main thread last took up or finished an event, a task or a wait.
    std::atomic<qint64> lastBeatNs = 0;
    std::atomic<bool> waiting = false;
    // What the main thread does now: a named task, else an event's type and receiver's class.
    std::atomic<const char*> task = nullptr;
    std::atomic<const char*> className = nullptr;
    std::atomic<int> eventType = 0;
    // The running stall was logged by the watching thread already.
    std::atomic<bool> reported = false;
    std::atomic<qint64> worstMs = 0;
    std::atomic<int> count = 0;

    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread watcher;
};

// Never destroyed: the watching thread may still look at it while the process exits.
Watch& watch()
{
    static auto* instance = new Watch();
    return *instance;
}

QString doing(const Watch& w)
{
    if (const char* task = w.task)
        return QString::fromLatin1(task);
    const char* className = w.className;
    if (!className)
        return QStringLiteral("the main loop");
    const int type = w.eventType;
    const char* typeName = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    const QString what = typeName ? QString::fromLatin1(typeName) : QStringLiteral("event %1").arg(type);
    return QStringLiteral("%1 for %2").arg(what, QString::fromLatin1(className));
}

void record(Watch& w, qint64 ms, bool stillRunning)
{
    ++w.count;
    // Both the main thread and the watching thread record.
    for (qint64 worst = w.worstMs; ms > worst;) {
        if (w.worstMs.compare_exchange_weak(worst, ms))
            break;
    }
    SystemLog::warning(stillRunning ? QStringLiteral("main thread stalled for over %1 ms in %2, still running").arg(ms).arg(doing(w))
                                  : QStringLiteral("main thread stalled for %1 ms in %2").arg(ms).arg(doing(w)));
}

// The main thread moves on: the stretch since the last beat was spent in what it did until now.
void beat()
{
    Watch& w = watch();
    if (!w.watching.load(std::memory_order_relaxed))
        return;
    const qint64 now = nowNs();
    const qint64 stretch = now - w.lastBeatNs.exchange(now);
    const bool reported = w.reported.exchange(false);
    // Qt's GLib-based loop delivers the events that woke it before it says it is awake: the
    // stretch up to the first of them was the wait itself.
    if (w.waiting.exchange(false))
        return;
    if (stretch > w.thresholdNs && !reported)
        record(w, stretch / 1000000, false);
}

void watchForHangs()
{
    Watch& w = watch();
    std::unique_lock lock(w.mutex);
    while (!w.wake.wait_for(lock, milliseconds(100), [&] { return w.stopping; })) {
        const qint64 stretch = nowNs() - w.lastBeatNs;
        if (!w.waiting && stretch > std::chrono::duration_cast<nanoseconds>(kStillRunning).count() && !w.reported.exchange(true))
            record(w, stretch / 1000000, true);
    }
}

} // namespace

void MainThreadWatch::start(milliseconds threshold)
{
    Watch& w = watch();
    stop();
    w.thresholdNs = std::chrono::duration_cast<nanoseconds>(threshold).count();
    w.lastBeatNs = nowNs();
    w.waiting = false;
    w.reported = false;
    w.worstMs = 0;
    w.count = 0;
    w.stopping = false;
    w.watching = true;
    w.watcher = std::thread(watchForHangs);
}

void MainThreadWatch::stop()
{
    Watch& w = watch();
    w.watching = false;
    {
        std::lock_guard lock(w.mutex);
        w.stopping = true;
    }
    w.wake.notify_all();
    if (w.watcher.joinable())
        w.watcher.join();
}

qint64 MainThreadWatch::worstStallMs()
{
    return watch().worstMs;
}

int MainThreadWatch::stallCount()
{
    return watch().count;
}

void MainThreadWatch::loopWaits()
{
    beat();
    watch().waiting = true;
}

void MainThreadWatch::loopWakes()
{
    Watch& w = watch();
    w.lastBeatNs = nowNs();
    w.reported = false;
    w.waiting = false;
}

MainThreadWatch::Event::Event(const QObject* receiver, const QEvent* event)
{
    beat();
    Watch& w = watch();
    m_className = w.className.exchange(receiver->metaObject()->className());
    m_eventType = w.eventType.exchange(int(event->type()));
    m_task = w.task.exchange(nullptr);
}

MainThreadWatch::Event::~Event()
{
    beat();
    Watch& w = watch();
    w.className = m_className;
    w.eventType = m_eventType;
    w.task = m_task;
}

MainThreadWatch::Task::Task(const char* name)
{
    beat();
    m_previous = watch().task.exchange(name);
}

MainThreadWatch::Task::~Task()
{
    beat();
    watch().task = m_previous;
}

} // namespace olvy
