#include "Transfer.h"

#include "platform/foundation/MainThread.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace olvy {

namespace {

// A peer that goes silent for this long ends the transfer as failed, so a stalled server
// never holds a queue forever.
constexpr int kInactivityTimeoutMs = 60000;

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

} // namespace

std::shared_ptr<Transfer> Transfer::create(QUrl url, TransferEvents events)
{
    return std::shared_ptr<Transfer>(new Transfer(std::move(url), std::move(events)));
}

Transfer::Transfer(QUrl url, TransferEvents events)
    : m_url(std::move(url))
    , m_events(std::move(events))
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
    if (m_cancelled || m_reply)
        return;
    const QString scheme = m_url.scheme();
    if (!m_url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        const auto failed = std::move(m_events.failed);
        release();
        if (failed)
            failed(QStringLiteral("not a valid address: %1").arg(m_url.toString()));
        return;
    }

    QNetworkRequest request(m_url);
    request.setTransferTimeout(kInactivityTimeoutMs);
    m_reply = networkManager().get(request);
    const std::weak_ptr<Transfer> weak = weak_from_this();
    QObject::connect(m_reply, &QNetworkReply::readyRead, m_reply, [weak] {
        const auto self = weak.lock();
        if (!self || self->m_cancelled || !self->m_reply)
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

void Transfer::deliverResponse()
{
    if (m_responded)
        return;
    m_responded = true;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A copy: the handler may cancel, which drops the handlers while this one still runs.
    if (const auto response = m_events.response)
        response(status);
}

void Transfer::deliverData(const QByteArray& chunk)
{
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
        const auto failed = std::move(m_events.failed);
        const QString reason = m_reply->errorString();
        release();
        if (failed)
            failed(reason);
        return;
    }
    deliverResponse();
    if (m_cancelled)
        return;
    deliverData(m_reply->readAll());
    if (m_cancelled)
        return;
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
        m_reply->disconnect();
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    m_events = {};
}

} // namespace olvy
