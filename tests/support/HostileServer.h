#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace olvy::test {

// A small HTTP server on 127.0.0.1 and an ephemeral port for tests of what a hostile or broken
// peer does: each path has one behaviour, written straight to the socket. Every connection is
// served on a thread of its own; the destructor stops them (a behaviour that never ends
// returns once the server stops) and joins them.
class HostileServer {
public:
    // The socket of one request, for a behaviour to answer on.
    class Reply {
    public:
        // False once the peer has gone or the server stops.
        bool send(const QByteArray& bytes);
        // Waits `milliseconds` unless the server stops first; false when it stopped.
        bool pause(int milliseconds);
        const QString& path() const { return m_path; }

    private:
        friend class HostileServer;
        Reply(int socket, QString path, const std::atomic<bool>& stopping, std::atomic<qint64>& sent);
        int m_socket;
        QString m_path;
        const std::atomic<bool>& m_stopping;
        std::atomic<qint64>& m_sent;
    };
    using Behaviour = std::function<void(Reply&)>;

    HostileServer();
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    // Answers requests whose path starts with `prefix` (the longest prefix wins); other paths
    // get 404. Set behaviours before the first request arrives.
    void on(const QString& prefix, Behaviour behaviour);
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    // The paths requested so far, in order of arrival, that start with `prefix`.
    QStringList requestedPaths(const QString& prefix = QString()) const;
    // The bytes the peers have taken so far, over all connections.
    qint64 bytesSent() const { return m_sent; }

    // Common behaviours.
    // 200 with `body` and its Content-Length.
    static Behaviour file(QByteArray body, const QByteArray& contentType = "application/octet-stream");
    // `body` in chunks of `chunk` bytes, `pauseMs` apart.
    static Behaviour slowFile(QByteArray body, int chunk, int pauseMs);
    // A 200 whose header states `length` bytes, then bytes without end until the peer leaves.
    static Behaviour endless(qint64 statedLength = -1);
    // A 200 that sends one byte every `pauseMs`, for ever.
    static Behaviour drip(int pauseMs);
    // `bytes` (perhaps none), then nothing more until the server stops.
    static Behaviour fallSilent(QByteArray bytes);
    static QByteArray header(int status, qint64 contentLength, const QByteArray& contentType = "application/octet-stream");

private:
    void acceptLoop();
    void serve(int socket);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping = false;
    std::atomic<qint64> m_sent = 0;
    std::map<QString, Behaviour> m_behaviours;
    mutable std::mutex m_mutex;
    QStringList m_requested;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

} // namespace olvy::test
