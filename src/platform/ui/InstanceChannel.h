#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace olvy {

// The local socket through which a second start of the program hands its message to the
// instance already running. The socket lives in a folder only this user can enter (the
// runtime folder when it is private, else one under the preferences folder), so another
// account can neither take the name nor answer in the running instance's place; peers of
// another user are refused on both ends, and each message is one line of bounded length.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // The longest message line ("open " and the longest address, with room to spare); a longer
    // one is refused whole, never read in pieces that would each count as a command.
    static constexpr int kMaximumMessageLength = 4112;

    explicit InstanceChannel(QObject* parent = nullptr);

    // The socket path for this user and home folder; empty when no private folder can be had.
    static QString serverName();
    // Sends `message` (one line) to the running instance; false when none of this user answers.
    static bool send(const QByteArray& message);

    // Starts taking messages, replacing a socket left behind by a crashed instance. A hand-over
    // connection lives at most kConnectionLifetimeMs (a hand-over takes milliseconds; idle ones
    // would hold descriptors), and a listener that stopped, as Qt's does when an accept fails
    // for want of descriptors, listens again once they come back.
    bool listen();
    static constexpr int kConnectionLifetimeMs = 5000;

signals:
    void messageReceived(const QByteArray& message);

private:
    void accept();
    void read(QLocalSocket* socket);
    void refuse(QLocalSocket* socket);
    bool startListening(const QString& name);
    void listenAgainIfStopped();

    QLocalServer* m_server = nullptr;
    bool m_reportedStop = false;
};

} // namespace olvy
