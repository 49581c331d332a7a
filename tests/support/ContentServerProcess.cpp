/*
 * Starts the content server as a child process and learns about it through its standard output:
 * the first line gives the port, the later ones are the request log. Output is gathered in pieces,
 * cut into whole lines and kept, so each query looks at the log from the beginning.
 */
#include "ContentServerProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

namespace olvy::test {

// The condition is tested before the deadline, so one that already holds succeeds even with a
// timeout of 0. Events are processed between tests because timers and signals of this thread would
// otherwise stand still.
bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

ContentServerProcess::ContentServerProcess(const QString& root, const QStringList& arguments)
{
    m_process.setProgram(QStringLiteral(OLVY_CONTENT_SERVER));
    m_process.setArguments(QStringList {QStringLiteral("--root"), root, QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    // Standard error goes straight to the test's own output; standard output stays readable here,
    // since the port and the log come from it.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        ADD_FAILURE() << "olvy-content-server did not start";
        return;
    }
    static const QRegularExpression portPattern(QStringLiteral("port (\\d+)"));
    // A sanitized build on a busy machine may take seconds to print its port: wait for the line
    // (or the server's end), not for the first quiet tenth of a second.
    QDeadlineTimer deadline(30000);
    while (m_lines.isEmpty() && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        if (m_process.waitForReadyRead(100))
            readLines();
    }
    if (m_lines.isEmpty()) {
        ADD_FAILURE() << "olvy-content-server printed no port";
        return;
    }
    // Taking the line out leaves just the request log in m_lines. A line without a port number
    // gives an empty capture, which converts to 0.
    m_port = portPattern.match(m_lines.takeFirst()).captured(1).toInt();
}

ContentServerProcess::~ContentServerProcess()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
}

QString ContentServerProcess::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void ContentServerProcess::readLines()
{
    m_pending += m_process.readAllStandardOutput();
    qsizetype end;
    // A read may end in the middle of a line: after "a\nb" the line "a" is stored and "b" waits in
    // m_pending for its newline.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_lines.append(QString::fromUtf8(m_pending.left(end)));
        m_pending.remove(0, end + 1);
    }
}

QStringList ContentServerProcess::requestLines()
{
    // The server logs a request just after answering it: give the line a moment to arrive.
    m_process.waitForReadyRead(50);
    readLines();
    return m_lines;
}

QStringList ContentServerProcess::requestedPaths(const QString& prefix)
{
    QStringList paths;
    for (const QString& line : requestLines()) {
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() >= 3 && fields[1] == QLatin1String("GET") && fields[2].startsWith(prefix))
            paths.append(fields[2]);
    }
    return paths;
}

int ContentServerProcess::maximumImagesInFlight()
{
    // A line without this ending gives an empty capture and counts as 0, so a log without such
    // lines yields 0.
    static const QRegularExpression inFlight(QStringLiteral("in-flight (\\d+)$"));
    int maximum = 0;
    for (const QString& line : requestLines())
        maximum = std::max(maximum, inFlight.match(line).captured(1).toInt());
    return maximum;
}

} // namespace olvy::test
