/*
 * Holds off the desktop's screen saver through blocking D-Bus calls and remembers the cookie that
 * proves the hold. The cookie is the whole state: while it has a value, idle sleep counts as
 * disabled. One mutex guards it together with the log flag, so a query waits while a change is in
 * progress.
 */
#include "IdleSleep.h"

#include "platform/foundation/SystemLog.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

#include <mutex>
#include <optional>

namespace olvy {

namespace {

std::mutex g_mutex;
std::optional<uint> g_cookie;
bool g_reportedUnavailable = false;

QDBusMessage callScreenSaver(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
    message.setArguments(arguments);
    // Blocks the calling thread for at most 2000 ms, with g_mutex held by the caller.
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 2000);
}

} // namespace

void IdleSleep::setIdleTimerDisabled(bool disabled)
{
    std::lock_guard lock(g_mutex);
    // Repeating the current state does nothing, so there is never a second cookie to release.
    if (disabled == g_cookie.has_value())
        return;
    if (!disabled) {
        callScreenSaver(QStringLiteral("UnInhibit"), {*g_cookie});
        // Dropped whatever the service answered, so a later disable asks for a new cookie.
        g_cookie.reset();
        return;
    }
    QString problem;
    if (!QDBusConnection::sessionBus().isConnected()) {
        problem = QStringLiteral("no session bus");
    } else {
        const QDBusReply<uint> reply
            = callScreenSaver(QStringLiteral("Inhibit"), {QCoreApplication::applicationName(), QStringLiteral("in-store kiosk")});
        if (reply.isValid())
            g_cookie = reply.value();
        else
            problem = reply.error().message();
    }
    // A failed request leaves g_cookie empty, so the next disable tries again, but only the first
    // failure is logged.
    if (!problem.isEmpty() && !g_reportedUnavailable) {
        g_reportedUnavailable = true;
        SystemLog::write(QStringLiteral("idle sleep stays as the desktop has it: no screen saver service (%1)").arg(problem));
    }
}

bool IdleSleep::isIdleTimerDisabled()
{
    std::lock_guard lock(g_mutex);
    return g_cookie.has_value();
}

} // namespace olvy
