#pragma once

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <functional>
#include <thread>

namespace olvy {

// One piece of work at a time on a thread of its own, its result handed back on the thread
// of a context object that owns the worker (so the context outlives the thread). The thread is
// always joined, never detached: before the result is handed over, or by the destructor, which
// waits for work under way; the result then never arrives, since Qt drops calls queued to an
// object being destroyed.
class WorkerThread {
public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread()
    {
        if (m_thread.joinable())
            join();
    }

    bool isBusy() const { return m_thread.joinable(); }
    // Workers of the process whose result has not been handed over yet (for "idle" checks).
    static int busyCount() { return s_busy.load(); }

    // Counts as a busy worker while it lives: for work on a thread of another kind (a
    // long-lived search thread) whose result is still to come.
    class Busy {
    public:
        Busy() { ++s_busy; }
        ~Busy() { --s_busy; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };

    // Runs `work` on the thread, then `done(result)` on `context`'s thread. False, doing
    // nothing, while earlier work is under way.
    template <class Result>
    bool start(QObject* context, std::function<Result()> work, std::function<void(Result)> done)
    {
        if (isBusy())
            return false;
        ++s_busy;
        m_thread = std::thread([this, context, work = std::move(work), done = std::move(done)] {
            Result result = work();
            QMetaObject::invokeMethod(context, [this, done, result = std::move(result)] {
                join();
                done(result);
            }, Qt::QueuedConnection);
        });
        return true;
    }

private:
    void join()
    {
        m_thread.join();
        --s_busy;
    }

    static inline std::atomic<int> s_busy = 0;
    std::thread m_thread;
};

} // namespace olvy
