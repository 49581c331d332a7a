#include "Transfer.h"

#include "platform/foundation/MainThread.h"
#include "platform/foundation/MainThreadWatch.h"
#include "platform/net/ReadAhead.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace olvy {

namespace {

// Unlike runOnMainThread(), later even when called there: start() always returns first.
void queueOnMainThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// One manager for the process, living on the main thread, where every transfer runs.
QNetworkAccessManager& networkManager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

// Qt reports an HTTP error status as a reply error; those are answers, the others are failures.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// Why no answer came, in the words an operator acts on: which server could not be reached, or
// that its certificate was refused and why (Qt's text names the reason, e.g. the authority).
QString failureOf(const QNetworkReply& reply, const QUrl& url)
{
    const QString server = QStringLiteral("%1 port %2").arg(url.host()).arg(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("server unreachable (%1): %2").arg(server, reply.errorString());
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("TLS refused (%1): %2").arg(server, reply.errorString());
    default:
        return reply.errorString();
    }
}

} // namespace

std::shared_ptr<Transfer> Transfer::create(QUrl url, TransferEvents events, TransferLimits limits)
{
    return std::shared_ptr<Transfer>(new Transfer(std::move(url), std::move(events), limits));
}

Transfer::Transfer(QUrl url, TransferEvents events, TransferLimits limits)
    : m_url(std::move(url))
    , m_events(std::move(events))
    , m_limits(limits)
{
}

Transfer::~Transfer()
{
    // Dropped without a cancel while in flight: the reply belongs to the main thread, end it there.
    if (QPointer<QNetworkReply> reply = m_reply) {
        queueOnMainThread([reply] {
            if (reply) {
                reply->disconnect();
                reply->abort();
                reply->deleteLater();
            }
        });
    }
}

void Transfer::start()
{
    queueOnMainThread([self = shared_from_this()] { self->begin(); });
}

void Transfer::cancel()
{
    m_cancelled = true;
    if (isMainThread())
        release();
    else
        queueOnMainThread([self = shared_from_this()] { self->release(); });
}

void Transfer::begin()
{
    const MainThreadWatch::Task task("starting a transfer");
    if (m_cancelled || m_reply)
        return;
    const QString scheme = m_url.scheme();
    if (!m_url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        fail(QStringLiteral("not a valid address: %1").arg(m_url.toString()));
        return;
    }

    m_reply = networkManager().get(QNetworkRequest(m_url));
    boundReadAhead(*m_reply);
    watchSilence();
    const std::weak_ptr<Transfer> weak = weak_from_this();
    if (m_limits.totalTimeoutMs > 0) {
        // A timer of the reply's own, stopped as the transfer ends: one left running for its
        // whole limit after every short transfer would pile up by the thousand.
        m_deadline = new QTimer(m_reply);
        m_deadline->setSingleShot(true);
        QObject::connect(m_deadline, &QTimer::timeout, m_reply, [weak, seconds = m_limits.totalTimeoutMs / 1000.0] {
            if (const auto self = weak.lock(); self && !self->m_cancelled && self->m_reply)
                self->refuse(QStringLiteral("took longer than %1 s").arg(seconds));
        });
        m_deadline->start(m_limits.totalTimeoutMs);
    }
    QObject::connect(m_reply, &QNetworkReply::metaDataChanged, m_reply, [weak] {
        if (const auto self = weak.lock(); self && !self->m_cancelled && self->m_reply)
            self->exceedsLimits(0);
    });
    QObject::connect(m_reply, &QNetworkReply::readyRead, m_reply, [weak] {
        const auto self = weak.lock();
        if (!self || self->m_cancelled || !self->m_reply || self->exceedsLimits(self->m_reply->bytesAvailable()))
            return;
        self->deliverResponse();
        if (self->m_cancelled)
            return;
        self->deliverData(self->m_reply->readAll());
    });
    QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [weak] {
        if (const auto self = weak.lock())
            self->end();
    });
}

void Transfer::watchSilence()
{
    if (m_limits.silenceTimeoutMs <= 0)
        return;
    // Parented to the reply, so it goes with it; every header or chunk starts it again.
    m_silence = new QTimer(m_reply);
    m_silence->setSingleShot(true);
    m_silence->setInterval(m_limits.silenceTimeoutMs);
    QObject::connect(m_reply, &QNetworkReply::metaDataChanged, m_silence, qOverload<>(&QTimer::start));
    QObject::connect(m_reply, &QNetworkReply::readyRead, m_silence, qOverload<>(&QTimer::start));
    QObject::connect(m_silence, &QTimer::timeout, m_reply, [weak = weak_from_this(), seconds = m_limits.silenceTimeoutMs / 1000.0] {
        if (const auto self = weak.lock(); self && !self->m_cancelled && self->m_reply)
            self->fail(QStringLiteral("nothing arrived for %1 s").arg(seconds));
    });
    m_silence->start();
}

void Transfer::fail(const QString& reason)
{
    const auto failed = std::move(m_events.failed);
    release();
    if (failed)
        failed(reason);
}

void Transfer::refuse(const QString& reason)
{
    if (!m_events.refused) {
        fail(reason);
        return;
    }
    const auto refused = std::move(m_events.refused);
    release();
    refused(reason);
}

bool Transfer::exceedsLimits(qint64 incomingBytes)
{
    if (m_limits.maxBodyBytes < 0)
        return false;
    // Content-Length tells before the first byte; a body without one is counted as it comes.
    const QVariant stated = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (stated.isValid() && stated.toLongLong() > m_limits.maxBodyBytes) {
        refuse(QStringLiteral("the answer states %1 bytes, more than the %2 accepted").arg(stated.toLongLong()).arg(m_limits.maxBodyBytes));
        return true;
    }
    if (m_received + incomingBytes > m_limits.maxBodyBytes) {
        refuse(QStringLiteral("the answer is longer than the %1 bytes accepted").arg(m_limits.maxBodyBytes));
        return true;
    }
    return false;
}

void Transfer::deliverResponse()
{
    if (m_responded)
        return;
    m_responded = true;
    m_headers = m_reply->rawHeaderPairs();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A copy: the handler may cancel, which drops the handlers while this one still runs.
    if (const auto response = m_events.response)
        response(status);
}

QByteArray Transfer::responseHeader(const QByteArray& name) const
{
    for (const QNetworkReply::RawHeaderPair& header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

void Transfer::deliverData(const QByteArray& chunk)
{
    m_received += chunk.size();
    if (const auto data = m_events.data; data && !chunk.isEmpty())
        data(chunk);
}

void Transfer::end()
{
    if (m_cancelled || !m_reply)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    const bool answered = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
        && (error == QNetworkReply::NoError || isHttpStatusError(error));
    if (!answered) {
        fail(failureOf(*m_reply, m_url));
        return;
    }
    if (exceedsLimits(m_reply->bytesAvailable()))
        return;
    deliverResponse();
    if (m_cancelled)
        return;
    deliverData(m_reply->readAll());
    if (m_cancelled)
        return;
    // A peer that closes before the length it announced has sent half a body, whatever the
    // network stack makes of the close.
    const QVariant stated = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // (A compressed answer states its compressed length; it is unpacked on the way, so not compared.)
    const bool compressed = !m_reply->rawHeader("Content-Encoding").isEmpty();
    if (stated.isValid() && !compressed && m_received != stated.toLongLong()) {
        fail(QStringLiteral("the answer ended after %1 of the %2 bytes it announced").arg(m_received).arg(stated.toLongLong()));
        return;
    }
    const auto finished = std::move(m_events.finished);
    release();
    if (finished)
        finished();
}

void Transfer::release()
{
    // Keeps this transfer alive until the handlers it drops (which may own it) are gone.
    const auto self = shared_from_this();
    if (m_reply) {
        // The reply goes later, with its timers; they stop now, so that no timer outlives its
        // transfer in the main thread's list, whose length each new transfer pays for.
        for (QTimer* timer : {m_deadline, m_silence}) {
            if (timer)
                timer->stop();
        }
        m_deadline = m_silence = nullptr;
        m_reply->disconnect();
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    m_events = {};
}

} // namespace olvy
