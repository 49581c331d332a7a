#pragma once

#include <QtGlobal>

#include <chrono>

class QEvent;
class QObject;

namespace olvy {

// Watches the main thread for stalls: stretches longer than the threshold (50 ms) in which it
// neither took up an event nor went back to wait for one. Each stall is logged once, as it ends,
// with how long it took and what the main thread was doing then:
//   "main thread stalled for 87 ms in Paint for olvy::CollectionView"
// A stall still running after a second is logged by the watching thread instead ("stalled for
// over 1000 ms in ..., still running"), so a hung kiosk says where it hangs. The application
// starts the watch as its main loop starts and tells it of every event (Event) and of every
// wait of its loop; code names a long step of its own with a Task.
class MainThreadWatch {
public:
    static void start(std::chrono::milliseconds threshold = std::chrono::milliseconds(50));
    static void stop();
    // The longest stall seen since start(), in milliseconds, and how many there were.
    static qint64 worstStallMs();
    static int stallCount();

    // The main loop goes to wait for events; its waits are no stalls.
    static void loopWaits();
    // The main loop woke up.
    static void loopWakes();

    // The delivery of `event` to `receiver` on the main thread, while it lives.
    class Event {
    public:
        Event(const QObject* receiver, const QEvent* event);
        ~Event();
        Event(const Event&) = delete;
        Event& operator=(const Event&) = delete;

    private:
        const char* m_className;
        int m_eventType;
        const char* m_task;
    };

    // A named step on the main thread (`name`: a string literal), while it lives.
    class Task {
    public:
        explicit Task(const char* name);
        ~Task();
        Task(const Task&) = delete;
        Task& operator=(const Task&) = delete;

    private:
        const char* m_previous;
    };
};

} // namespace olvy
