#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace olvy::test {

// Runs the event loop until `done` holds or `timeoutMs` passed; returns whether it holds.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// A real olvy-content-server on 127.0.0.1 and an ephemeral port, serving `root`, stopped with
// the object. Extra arguments are the server's options (test aids included).
class ContentServerProcess {
public:
    explicit ContentServerProcess(const QString& root, const QStringList& arguments = {});
    ~ContentServerProcess();
    ContentServerProcess(const ContentServerProcess&) = delete;
    ContentServerProcess& operator=(const ContentServerProcess&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    // The request lines logged so far ("<peer> GET <path> <status>[ in-flight N]").
    QStringList requestLines();
    // The paths of the logged GET requests starting with `prefix`, in order.
    QStringList requestedPaths(const QString& prefix);
    // The largest number of picture requests the server was handling at once.
    int maximumImagesInFlight();

private:
    void readLines();

    QProcess m_process;
    QByteArray m_pending;
    QStringList m_lines;
    int m_port = 0;
};

} // namespace olvy::test
