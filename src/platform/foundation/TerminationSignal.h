#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace olvy {

// Turns SIGTERM (how systemd stops a service) and SIGINT into a call on the main thread, so
// that they end the process through the same clean shutdown as any other quit. The handler
// only writes the signal's number to a socket; the call comes from the event loop. One at a
// time per process; the previous handlers come back when it goes.
class TerminationSignal : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignal(std::function<void(int signal)> received, QObject* parent = nullptr);
    ~TerminationSignal() override;

    // The signal that arrived, or 0.
    int received() const { return m_received; }

    // Ends the process with `signal`'s own status, as if its default action had run: what a
    // supervisor expects of a program it stopped.
    [[noreturn]] static void endWith(int signal);

private:
    void readSignal();

    std::function<void(int)> m_onReceived;
    QSocketNotifier* m_notifier = nullptr;
    int m_received = 0;
};

} // namespace olvy
