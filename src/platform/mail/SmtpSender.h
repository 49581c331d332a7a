#pragma once

#include "platform/foundation/WorkerThread.h"
#include "platform/mail/MailMessage.h"
#include "platform/mail/MailRelay.h"

#include <QObject>

#include <atomic>

namespace olvy {

enum class MailSendResult {
    Sent,
    // The relay would not take the recipient's address.
    RecipientRefused,
    // No connection to the relay (no such host, nothing listening, no answer, no secure channel).
    RelayUnreachable,
    // Anything else the relay refused: the login, the sender, the message.
    Failed,
};

// Sends one mail at a time over SMTP (libcurl) on a thread of its own; `finished` comes on
// the sender's thread. Peers are verified for "tls" and "starttls"; without either a password
// is only sent to a relay on this machine. The log names the relay and the outcome, never the
// recipient, the message or the credentials.
class SmtpSender : public QObject {
    Q_OBJECT
public:
    explicit SmtpSender(QObject* parent = nullptr);
    // A send under way is stopped (within about a second) and its `finished` never comes.
    ~SmtpSender() override;

    // False, without any connection, when a send is already under way or the message's
    // addresses are no valid addresses.
    bool send(const MailRelay& relay, const MailMessage& message);
    bool isSending() const { return m_worker.isBusy(); }

signals:
    void finished(olvy::MailSendResult result);

private:
    std::atomic<bool> m_stop = false;
    // Last: destroyed first, so the work it waits for still finds the stop flag.
    WorkerThread m_worker;
};

} // namespace olvy
