#include "platform/analytics/OutboxWorker.h"

#include "platform/analytics/CrashJournal.h"
#include "platform/analytics/Outbox.h"
#include "platform/foundation/SystemLog.h"
#include "platform/net/ReadAhead.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace olvy {

namespace {
// A collector answers with a status and a few bytes at most; a longer or endless reply, or one
// that never ends, must not fill the memory or hold the uploads.
constexpr qint64 kLargestReplyBytes = qint64(64) * 1024;
constexpr int kUploadTimeLimitMs = 60000;
} // namespace

bool HitQueue::push(Hit hit)
{
    std::lock_guard lock(m_mutex);
    m_hits.push_back(std::move(hit));
    return m_hits.size() == 1;
}

std::vector<Hit> HitQueue::takeAll()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_hits, {});
}

OutboxWorker::OutboxWorker(QString outboxPath, HitQueue& queue)
    : m_outboxPath(std::move(outboxPath))
    , m_queue(queue)
    , m_limit(Outbox::kDefaultLimit)
    , m_uploadTimer(this)
{
    m_uploadTimer.setSingleShot(true);
    connect(&m_uploadTimer, &QTimer::timeout, this, &OutboxWorker::upload);
}

OutboxWorker::~OutboxWorker() = default;

QString OutboxWorker::installationId() const
{
    std::lock_guard lock(m_idMutex);
    return m_installationId;
}

void OutboxWorker::start()
{
    m_outbox = std::make_unique<Outbox>(m_outboxPath);
    m_outbox->setLimit(m_limit);
    {
        std::lock_guard lock(m_idMutex);
        m_installationId = m_outbox->installationId();
    }
    m_network = new QNetworkAccessManager(this);
    foldCrashJournals();
    writeQueued();
    // Whatever an earlier run left (its error report above all) goes out right away.
    scheduleUpload(std::chrono::milliseconds(0));
}

void OutboxWorker::stop()
{
    writeQueued();
    m_uploadTimer.stop();
    if (m_reply) {
        // Not acknowledged, so its hits stay in the outbox for the next run.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    delete m_network;
    m_network = nullptr;
    m_outbox.reset();
}

void OutboxWorker::foldCrashJournals()
{
    const CrashJournal::Reports reports = CrashJournal::collect(CrashJournal::directoryFor(m_outboxPath));
    if (!reports.hits.empty() && !m_outbox->appendOnce(reports.hits))
        return;  // keep the journals for the next start
    for (const QString& file : reports.files)
        QFile::remove(file);
}

void OutboxWorker::writeQueued()
{
    std::vector<Hit> fresh = m_queue.takeAll();
    m_unwritten.insert(m_unwritten.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    if (m_unwritten.empty() || !m_outbox)
        return;
    if (m_outbox->append(m_unwritten)) {
        if (m_writeFailing)
            SystemLog::write(QStringLiteral("analytics outbox: writing again, %1 kept hits stored").arg(m_unwritten.size()));
        m_writeFailing = false;
        m_unwritten.clear();
        return;
    }
    // A full disk: the hits wait in memory (the newest up to the outbox limit) for the next write.
    if (m_unwritten.size() > size_t(m_limit))
        m_unwritten.erase(m_unwritten.begin(), m_unwritten.end() - m_limit);
    if (!m_writeFailing)
        SystemLog::write(QStringLiteral("analytics outbox: could not store %1 hits; keeping them to try again").arg(m_unwritten.size()));
    m_writeFailing = true;
}

void OutboxWorker::setEndpoint(const QUrl& endpoint)
{
    if (endpoint == m_endpoint)
        return;
    m_endpoint = endpoint;
    m_failures = 0;
    scheduleUpload(std::chrono::milliseconds(0));
}

void OutboxWorker::setLimit(int hits)
{
    m_limit = hits;
    if (m_outbox)
        m_outbox->setLimit(hits);
}

void OutboxWorker::setPolicy(const UploadPolicy& policy)
{
    m_policy = policy;
    if (!m_reply && m_uploadTimer.isActive())
        scheduleUpload(m_failures > 0 ? m_policy.retryDelay(m_failures) : m_policy.interval);
}

void OutboxWorker::setSender(const UploadSender& sender)
{
    m_sender = sender;
}

void OutboxWorker::setToken(const QByteArray& token)
{
    m_token = token;
}

void OutboxWorker::scheduleUpload(std::chrono::milliseconds delay)
{
    if (!m_outbox || m_reply || !m_endpoint.isValid() || m_endpoint.isEmpty()) {
        m_uploadTimer.stop();
        return;
    }
    m_uploadTimer.start(delay);
}

void OutboxWorker::upload()
{
    if (!m_outbox || m_reply)
        return;
    const std::vector<Hit> hits = m_outbox->oldest(m_policy.batchSize);
    if (hits.empty()) {
        scheduleUpload(m_policy.interval);
        return;
    }
    m_lastSentId = hits.back().id;
    m_droppedSent = m_outbox->droppedCount();
    QNetworkRequest request(m_endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!m_token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_token);
    request.setTransferTimeout(30000);
    m_reply = m_network->post(request, uploadBody(m_outbox->installationId(), m_droppedSent, m_outbox->count() - qint64(hits.size()), m_sender, hits));
    // An endless reply must not keep the network thread from taking its abort.
    boundReadAhead(*m_reply);
    m_replyBytes = 0;
    m_replyRefusal.clear();
    connect(m_reply, &QNetworkReply::readyRead, this, &OutboxWorker::skipReply);
    connect(m_reply, &QNetworkReply::finished, this, &OutboxWorker::uploadFinished);
    // The whole exchange is bounded too, not only each silence.
    QTimer::singleShot(kUploadTimeLimitMs, m_reply, [this] { refuseReply(QStringLiteral("no answer within %1 s").arg(kUploadTimeLimitMs / 1000)); });
}

void OutboxWorker::skipReply()
{
    // Only the status matters: the body is counted and dropped, never kept.
    m_replyBytes += m_reply->skip(m_reply->bytesAvailable());
    if (m_replyBytes > kLargestReplyBytes)
        refuseReply(QStringLiteral("the reply is longer than %1 bytes").arg(kLargestReplyBytes));
}

void OutboxWorker::refuseReply(const QString& reason)
{
    m_replyRefusal = reason;
    m_reply->abort();
}

void OutboxWorker::uploadFinished()
{
    QNetworkReply* reply = std::exchange(m_reply, nullptr);
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_replyRefusal.isEmpty() && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        m_outbox->removeThrough(m_lastSentId);
        m_outbox->acknowledgeDropped(m_droppedSent);
        m_failures = 0;
        // A full outbox drains batch after batch; then back to the regular interval.
        scheduleUpload(m_outbox->count() > 0 ? std::chrono::milliseconds(0) : m_policy.interval);
        return;
    }
    ++m_failures;
    const std::chrono::milliseconds delay = m_policy.retryDelay(m_failures);
    const QString reason = !m_replyRefusal.isEmpty() ? m_replyRefusal
        : status > 0                                ? QStringLiteral("HTTP %1").arg(status)
                                                    : reply->errorString();
    SystemLog::write(QStringLiteral("analytics upload failed (%1), next try in %2 s")
                         .arg(reason)
                         .arg(double(delay.count()) / 1000.0));
    scheduleUpload(delay);
}

} // namespace olvy
