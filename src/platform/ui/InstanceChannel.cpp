#include "platform/ui/InstanceChannel.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/SystemLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvy {

namespace {

constexpr int kTimeoutMs = 1000;

// A folder owned by this user that nobody else may enter or write.
bool isPrivateFolder(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QString privateFolder()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return runtime;
    QString own = QDir(FileSystem::preferencesDirectory()).filePath(QStringLiteral("run"));
    QDir().mkdir(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (isPrivateFolder(own))
        return own;
    SystemLog::write(QStringLiteral("no private folder for the instance socket: %1").arg(own));
    return {};
}

// The user at the other end of a connected local socket.
std::optional<uid_t> peerUser(const QLocalSocket& socket)
{
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

bool isSameUser(const QLocalSocket& socket)
{
    const std::optional<uid_t> user = peerUser(socket);
    if (user == ::geteuid())
        return true;
    return false;
}

} // namespace

InstanceChannel::InstanceChannel(QObject* parent)
    : QObject(parent)
{
}

QString InstanceChannel::serverName()
{
    const QString folder = privateFolder();
    if (folder.isEmpty())
        return {};
    // One name per home folder, so that runs with homes of their own never meet.
    const QByteArray home = FileSystem::preferencesDirectory().toUtf8();
    return QDir(folder).filePath(QStringLiteral("olvy-finder-")
        + QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha1).toHex().left(16)));
}

bool InstanceChannel::send(const QByteArray& message)
{
    const QString name = serverName();
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    if (!isSameUser(socket)) {
        SystemLog::write(QStringLiteral("%1 belongs to another user: starting anyway").arg(name));
        return false;
    }
    SystemLog::write(QStringLiteral("already running: handing %1 over").arg(QString::fromUtf8(message.left(200))));
    socket.write(message + '\n');
    socket.waitForBytesWritten(kTimeoutMs);
    // Wait for the running instance to take it, so the sender's exit cannot cut it off.
    socket.waitForReadyRead(kTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool InstanceChannel::listen()
{
    const QString name = serverName();
    if (name.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::accept);
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, &InstanceChannel::listenAgainIfStopped);
    watch->start(kConnectionLifetimeMs);
    if (startListening(name))
        return true;
    SystemLog::write(QStringLiteral("cannot listen for other instances: %1").arg(m_server->errorString()));
    return false;
}

bool InstanceChannel::startListening(const QString& name)
{
    if (m_server->listen(name))
        return true;
    // A socket left behind by a crashed instance: nobody answered on it, so take it over.
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

void InstanceChannel::listenAgainIfStopped()
{
    if (m_server->isListening())
        return;
    const bool listening = startListening(serverName());
    // Told once when it stops and once when it listens again, not at every look.
    if (listening || !m_reportedStop)
        SystemLog::write(listening ? QStringLiteral("listening for other instances again")
                                   : QStringLiteral("stopped listening for other instances: %1").arg(m_server->errorString()));
    m_reportedStop = !listening;
}

void InstanceChannel::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kConnectionLifetimeMs, socket, [socket] { socket->abort(); });
        if (!isSameUser(*socket)) {
            SystemLog::write(QStringLiteral("hand-over from another user refused"));
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        read(socket);
    }
}

void InstanceChannel::read(QLocalSocket* socket)
{
    for (;;) {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaximumMessageLength + 1)
                refuse(socket);
            return;
        }
        // Room for the longest message and its line end: a longer line comes back without one.
        const QByteArray line = socket->readLine(kMaximumMessageLength + 2);
        if (!line.endsWith('\n')) {
            refuse(socket);
            return;
        }
        const QByteArray message = line.trimmed();
        SystemLog::write(QStringLiteral("hand-over from a second start: %1").arg(QString::fromUtf8(message.left(200))));
        socket->write("ok\n");
        emit messageReceived(message);
    }
}

void InstanceChannel::refuse(QLocalSocket* socket)
{
    // Never read the rest as a message of its own: drop the connection with what it still holds.
    SystemLog::write(QStringLiteral("hand-over message longer than %1 bytes refused").arg(kMaximumMessageLength));
    socket->abort();
}

} // namespace olvy
