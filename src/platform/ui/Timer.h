#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace olvy {

// A timer on the main loop that calls its function every `interval` seconds (once when not
// repeating) until invalidated. Deleting it invalidates it.
class Timer : public QObject {
    Q_OBJECT
public:
    using Function = std::function<void(Timer* timer)>;

    // The timer runs from now; it is owned by `owner` when given (else it deletes itself once invalid).
    static Timer* scheduledTimer(double interval, bool repeats, Function function, QObject* owner = nullptr);
    ~Timer() override;

    void invalidate();
    bool isValid() const { return m_timer.isActive(); }
    // How many timers run now (the automation's "idle" waits for none).
    static int activeCount();

private:
    Timer(double interval, bool repeats, Function function, QObject* owner);
    void fire();

    QTimer m_timer;
    Function m_function;
    bool m_ownsItself = false;
};

} // namespace olvy
