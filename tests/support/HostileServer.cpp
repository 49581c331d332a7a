/*
 * Answers HTTP requests from plain sockets, so that a test can decide which bytes a client
 * receives and when. One thread accepts connections and hands each to a thread of its own, which
 * reads the request, picks the behaviour with the longest matching prefix, runs it and closes the
 * socket. Waits are cut into short polls that look at the shared stop flag, which lets the
 * destructor join threads whose behaviour would otherwise go on for ever. A mutex guards the
 * behaviours and the list of requested paths.
 */
#include "HostileServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace olvy::test {

namespace {

// How often a waiting thread looks whether the server stops.
constexpr int kPollMs = 20;

// The request's path, read from its first line; empty when the peer sent no request.
QString readRequestPath(int socket, const std::atomic<bool>& stopping)
{
    // Reads up to the blank line that ends the headers. The size bound keeps a peer that never
    // sends one from growing the buffer without end.
    QByteArray request;
    while (!request.contains("\r\n\r\n") && request.size() < 65536 && !stopping) {
        pollfd ready{socket, POLLIN, 0};
        if (poll(&ready, 1, kPollMs) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, n);
    }
    // "GET /a HTTP/1.1" splits into three words, the second being the path; a peer that sent
    // nothing leaves a single empty word and so an empty path.
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    return words.size() >= 2 ? QString::fromLatin1(words[1]) : QString();
}

} // namespace

HostileServer::Reply::Reply(int socket, QString path, const std::atomic<bool>& stopping, std::atomic<qint64>& sent)
    : m_socket(socket)
    , m_path(std::move(path))
    , m_stopping(stopping)
    , m_sent(sent)
{
}

// One call of the system's send may take part of the bytes, so the loop carries on from where it
// stopped. Polling first keeps a peer that does not read from blocking the thread past the stop
// flag.
bool HostileServer::Reply::send(const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        if (m_stopping)
            return false;
        pollfd ready{m_socket, POLLOUT, 0};
        if (poll(&ready, 1, kPollMs) <= 0)
            continue;
        // Without MSG_NOSIGNAL, writing to a peer that has closed would raise SIGPIPE, which by
        // default ends the whole test program.
        const ssize_t n = ::send(m_socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
        m_sent += n;
    }
    return true;
}

// Sleeps in slices of at most kPollMs to notice a stop early. The wait may run over: 50 ms takes
// three slices of 20, about 60 ms.
bool HostileServer::Reply::pause(int milliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        if (m_stopping)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(milliseconds, kPollMs)));
    }
    return !m_stopping;
}

HostileServer::HostileServer()
{
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the kernel for a free one; getsockname
    // then tells which it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        qFatal("cannot bind the hostile server: %s", std::strerror(errno));
    listen(m_listener, 16);
    socklen_t length = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // The thread starts last because it uses the listener at once.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

HostileServer::~HostileServer()
{
    // The order matters: the acceptor is joined first because it adds to m_connections, which must
    // not change while the loop below walks it. The listener is closed once no thread polls it.
    m_stopping = true;
    m_acceptor.join();
    for (std::thread& connection : m_connections)
        connection.join();
    close(m_listener);
}

void HostileServer::on(const QString& prefix, Behaviour behaviour)
{
    std::lock_guard lock(m_mutex);
    m_behaviours[prefix] = std::move(behaviour);
}

QString HostileServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QStringList HostileServer::requestedPaths(const QString& prefix) const
{
    std::lock_guard lock(m_mutex);
    QStringList paths;
    for (const QString& path : m_requested) {
        if (path.startsWith(prefix))
            paths.append(path);
    }
    return paths;
}

void HostileServer::acceptLoop()
{
    while (!m_stopping) {
        pollfd ready{m_listener, POLLIN, 0};
        if (poll(&ready, 1, kPollMs) <= 0)
            continue;
        const int socket = accept(m_listener, nullptr, nullptr);
        if (socket >= 0)
            m_connections.emplace_back([this, socket] { serve(socket); });
    }
}

void HostileServer::serve(int socket)
{
    // The request is read before the lock is taken, so a slow peer does not hold up other
    // connections.
    const QString path = readRequestPath(socket, m_stopping);
    Behaviour behaviour;
    {
        std::lock_guard lock(m_mutex);
        if (!path.isEmpty())
            m_requested.append(path);
        // Starting at -1 lets an empty prefix match as a catch-all. With "/" and "/images/" set,
        // "/images/a" gets the behaviour of "/images/". The behaviour is copied so that it runs
        // after the lock is released; it may last until the server stops.
        qsizetype longest = -1;
        for (const auto& [prefix, candidate] : m_behaviours) {
            if (path.startsWith(prefix) && prefix.size() > longest) {
                longest = prefix.size();
                behaviour = candidate;
            }
        }
    }
    Reply reply(socket, path, m_stopping, m_sent);
    if (behaviour)
        behaviour(reply);
    else if (!path.isEmpty())
        reply.send(header(404, 0));
    shutdown(socket, SHUT_RDWR);
    close(socket);
}

QByteArray HostileServer::header(int status, qint64 contentLength, const QByteArray& contentType)
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Other") + "\r\nContent-Type: " + contentType
        + "\r\nConnection: close\r\n";
    // A negative length leaves the header out, and the body then ends where the connection closes.
    if (contentLength >= 0)
        text += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    return text + "\r\n";
}

HostileServer::Behaviour HostileServer::file(QByteArray body, const QByteArray& contentType)
{
    return [body = std::move(body), contentType](Reply& reply) { reply.send(header(200, body.size(), contentType) + body); };
}

HostileServer::Behaviour HostileServer::slowFile(QByteArray body, int chunk, int pauseMs)
{
    return [body = std::move(body), chunk, pauseMs](Reply& reply) {
        if (!reply.send(header(200, body.size())))
            return;
        // The last piece may be shorter: 10 bytes in chunks of 4 go out as 4, 4 and 2. The chunk
        // must be above 0, or the position would not advance.
        for (qsizetype at = 0; at < body.size(); at += chunk) {
            if (!reply.send(body.mid(at, chunk)) || !reply.pause(pauseMs))
                return;
        }
    };
}

HostileServer::Behaviour HostileServer::endless(qint64 statedLength)
{
    return [statedLength](Reply& reply) {
        const QByteArray block(qsizetype(64) * 1024, 'z');
        if (!reply.send(header(200, statedLength)))
            return;
        while (reply.send(block)) {
        }
    };
}

HostileServer::Behaviour HostileServer::drip(int pauseMs)
{
    return [pauseMs](Reply& reply) {
        // The stated length of 1048576 bytes keeps the client waiting for more; the loop itself
        // does not count towards it.
        if (!reply.send(header(200, 1 << 20)))
            return;
        while (reply.send("x") && reply.pause(pauseMs)) {
        }
    };
}

HostileServer::Behaviour HostileServer::fallSilent(QByteArray bytes)
{
    // The bytes go out as given, without a header added, so they can be half a header. The loop
    // watches the stop flag alone, so this connection stays open even after the peer has left.
    return [bytes = std::move(bytes)](Reply& reply) {
        if (!reply.send(bytes))
            return;
        while (reply.pause(kPollMs)) {
        }
    };
}

} // namespace olvy::test
