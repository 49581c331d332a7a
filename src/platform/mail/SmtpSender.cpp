/*
 * Sends a mail with libcurl on a worker thread and reduces the outcome to a MailSendResult. send()
 * checks the addresses and starts the worker, which runs transfer: it sets up a curl handle,
 * performs the SMTP dialogue and passes curl's code, the last reply and the last command to
 * classify. During the dialogue curl calls back for more data, for a sign to stop and with each
 * command sent. The stop flag is the one piece of state shared between the threads, hence atomic.
 */
#include "platform/mail/SmtpSender.h"

#include "platform/foundation/SystemLog.h"
#include "platform/mail/MailAddress.h"

#include <curl/curl.h>

#include <mutex>

namespace olvy {

namespace {

constexpr long kConnectTimeoutSeconds = 15;
constexpr long kTransferTimeoutSeconds = 90;

struct Upload {
    QByteArray data;
    qsizetype offset = 0;
};

// Curl calls this until it returns 0, which marks the end of the mail. With 40000 bytes and a
// buffer of 16384 the calls return 16384, 16384, 7232 and 0.
size_t readUpload(char* buffer, size_t size, size_t count, void* context)
{
    auto* upload = static_cast<Upload*>(context);
    const size_t left = size_t(upload->data.size() - upload->offset);
    const size_t length = std::min(left, size * count);
    memcpy(buffer, upload->data.constData() + upload->offset, length);
    upload->offset += qsizetype(length);
    return length;
}

int checkStop(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A value other than 0 makes curl abort the transfer.
    return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

// Remembers the last command sent (QUIT aside), to tell which step a refusal answered. Only
// the known verbs are looked at: the lines of a login carry the credentials.
int watchCommands(CURL*, curl_infotype type, char* data, size_t size, void* lastVerb)
{
    static const QList<QByteArray> kVerbs = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA"};
    if (type != CURLINFO_HEADER_OUT)
        return 0;
    // Wraps curl's buffer without copying, so `line` is good only during this call. What is stored
    // in lastVerb is the entry of kVerbs, which does not depend on that buffer.
    const QByteArray line = QByteArray::fromRawData(data, qsizetype(size));
    for (const QByteArray& verb : kVerbs) {
        if (line.startsWith(verb)) {
            *static_cast<QByteArray*>(lastVerb) = verb;
            break;
        }
    }
    return 0;
}

MailSendResult classify(CURLcode code, long reply, const QByteArray& lastVerb)
{
    switch (code) {
    case CURLE_OK:
        return MailSendResult::Sent;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
        return MailSendResult::RelayUnreachable;
    case CURLE_OPERATION_TIMEDOUT:
        // Without a single reply the relay never answered; with one, the connection stood and the
        // dialogue stalled.
        return reply == 0 ? MailSendResult::RelayUnreachable : MailSendResult::Failed;
    default:
        // Both conditions are needed: a 550 after RCPT concerns the recipient, but the same 550
        // after MAIL concerns the sender and counts as Failed.
        return lastVerb == "RCPT" && reply >= 400 ? MailSendResult::RecipientRefused : MailSendResult::Failed;
    }
}

MailSendResult transfer(const MailRelay& relay, const MailMessage& message, std::atomic<bool>& stop)
{
    // Curl's global setup must be done before the first handle is made, and several senders may
    // get here on different threads.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    CURL* curl = curl_easy_init();
    if (!curl)
        return MailSendResult::Failed;
    const QByteArray url = relay.url().toUtf8();
    const QByteArray from = "<" + message.sender.toUtf8() + ">";
    const QByteArray to = "<" + message.recipient.toUtf8() + ">";
    const QByteArray user = relay.credentials ? relay.credentials->user.toUtf8() : QByteArray();
    const QByteArray password = relay.credentials ? relay.credentials->password.toUtf8() : QByteArray();
    // Curl keeps pointers to the upload, the recipient list, lastVerb and the error buffer, not
    // copies, so these must live until the handle is cleaned up.
    Upload upload{message.toMime(QDateTime::currentDateTimeUtc())};
    curl_slist* recipients = curl_slist_append(nullptr, to.constData());
    QByteArray lastVerb;
    char error[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_ALL makes the transfer fail when the relay offers no STARTTLS, instead of going
    // on in plain text. mayLogIn relies on this when it allows a login for StartTls.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(relay.security == MailRelay::Security::None ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // When the login is not allowed the mail is still tried, just without credentials, and the log
    // says so.
    if (relay.credentials && relay.mayLogIn()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    } else if (relay.credentials) {
        SystemLog::write(QStringLiteral("mail: not logging in to %1 without a secure connection").arg(relay.host));
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    // Keeps curl from using signals for its timeouts, which does not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    // Curl calls checkStop only with this switched off; otherwise a stop request would go
    // unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkStop);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stop);
    // The debug callback, and with it lastVerb, works only in verbose mode. As the callback takes
    // the output, nothing is printed.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, watchCommands);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &lastVerb);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

    const CURLcode code = curl_easy_perform(curl);
    // Stays 0 when no reply came, which classify relies on. It has to be read before the handle is
    // cleaned up.
    long reply = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);

    // A failure after a stop request is not logged, since the abort was asked for.
    const MailSendResult result = classify(code, reply, lastVerb);
    if (result == MailSendResult::Sent)
        SystemLog::write(QStringLiteral("mail: sent through %1").arg(relay.host));
    else if (!stop)
        SystemLog::write(QStringLiteral("mail: not sent through %1: %2 (last command %3, reply %4)")
                             .arg(relay.host, QString::fromUtf8(*error ? error : curl_easy_strerror(code)),
                                 QString::fromLatin1(lastVerb.isEmpty() ? QByteArray("none") : lastVerb))
                             .arg(reply));
    return result;
}

} // namespace

SmtpSender::SmtpSender(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<olvy::MailSendResult>();
}

SmtpSender::~SmtpSender()
{
    // Runs before the members are destroyed, so the flag is already set when m_worker's destructor
    // begins.
    m_stop = true;
}

bool SmtpSender::send(const MailRelay& relay, const MailMessage& message)
{
    // The addresses are placed between "<" and ">" in SMTP commands and headers, so both are
    // checked here whatever the caller has done.
    if (isSending() || !isValidMailAddress(message.recipient) || !isValidMailAddress(message.sender))
        return false;
    m_stop = false;
    // Relay and message are captured by value, so the caller's objects may go away during the
    // transfer. The flag is reached through `this`, so the worker sees changes to it.
    return m_worker.start<MailSendResult>(
        this, [this, relay, message] { return transfer(relay, message, m_stop); },
        [this](MailSendResult result) { emit finished(result); });
}

} // namespace olvy
