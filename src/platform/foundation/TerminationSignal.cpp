/*
 * Carries SIGTERM and SIGINT from the signal handler to the event loop over a socket pair, because
 * a handler may do very little itself. The constructor sets up sockets, notifier and handlers in
 * that order, and the destructor undoes them in reverse. The sockets and previous handlers are
 * process-wide, which is why only one object can be active.
 */
#include "platform/foundation/TerminationSignal.h"

#include "platform/foundation/SystemLog.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace olvy {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// The socket pair's ends: the handler writes to the first, the event loop reads the second.
int g_sockets[2] = {-1, -1};
// Same order as kSignals, so each handler is restored to its own signal.
struct sigaction g_previous[std::size(kSignals)];

void onSignal(int signal)
{
    const unsigned char number = static_cast<unsigned char>(signal);
    // Async-signal-safe; a full socket means a stop is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(g_sockets[0], &number, 1);
}

} // namespace

TerminationSignal::TerminationSignal(std::function<void(int)> received, QObject* parent)
    : QObject(parent)
    , m_onReceived(std::move(received))
{
    // Non-blocking on both ends: the handler can't hang on a full socket, and the loop in
    // readSignal ends once it is drained.
    if (g_sockets[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_sockets) != 0) {
        SystemLog::write(QStringLiteral("SIGTERM ends the program at once: can't watch for it"));
        return;
    }
    m_notifier = new QSocketNotifier(g_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::readSignal);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Restarts system calls the signal interrupts, where the system allows it, instead of failing
    // them with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t index = 0; index < std::size(kSignals); ++index)
        sigaction(kSignals[index], &action, &g_previous[index]);
}

TerminationSignal::~TerminationSignal()
{
    if (!m_notifier)
        return;
    for (std::size_t index = 0; index < std::size(kSignals); ++index)
        sigaction(kSignals[index], &g_previous[index], nullptr);
    // Deleted here rather than left to QObject, which would do it only after the sockets were
    // closed.
    delete m_notifier;
    ::close(g_sockets[0]);
    ::close(g_sockets[1]);
    g_sockets[0] = g_sockets[1] = -1;
}

void TerminationSignal::readSignal()
{
    unsigned char number = 0;
    while (::read(g_sockets[1], &number, 1) == 1) {
        // Later signals are read and dropped, so the callback runs once even if SIGINT follows
        // SIGTERM.
        if (m_received != 0)
            continue;
        m_received = number;
        SystemLog::write(number == SIGTERM ? QStringLiteral("SIGTERM received, stopping") : QStringLiteral("SIGINT received, stopping"));
        m_onReceived(number);
    }
}

void TerminationSignal::endWith(int signal)
{
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    // Reached only if raise() returns, for instance with the signal blocked; SIGTERM, 15, then
    // gives exit status 143.
    std::_Exit(128 + signal);
}

} // namespace olvy
