#pragma once

#include "platform/analytics/Hit.h"
#include "platform/analytics/UploadBatch.h"

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <mutex>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace olvy {

class Outbox;

// Hits recorded but not yet written: filled by any thread, emptied by the analytics thread.
class HitQueue {
public:
    // True when the queue was empty before, i.e. the analytics thread needs a wake-up.
    bool push(Hit hit);
    std::vector<Hit> takeAll();

private:
    std::mutex m_mutex;
    std::vector<Hit> m_hits;
};

// The analytics thread's side: writes queued hits to the outbox in batches, folds the crash
// journals of earlier runs in at start, and uploads to the collector on a timer. Lives on its
// own thread; call it through queued invocations only.
class OutboxWorker : public QObject {
    Q_OBJECT

public:
    OutboxWorker(QString outboxPath, HitQueue& queue);
    ~OutboxWorker() override;

    void start();
    void stop();
    void writeQueued();
    void setEndpoint(const QUrl& endpoint);
    void setLimit(int hits);
    void setPolicy(const UploadPolicy& policy);
    void setSender(const UploadSender& sender);
    void setToken(const QByteArray& token);

    // The installation identifier, once start() has opened the outbox.
    QString installationId() const;

private:
    void foldCrashJournals();
    void scheduleUpload(std::chrono::milliseconds delay);
    void upload();
    void skipReply();
    // Cuts the current upload off; it then fails with `reason` and the hits stay.
    void refuseReply(const QString& reason);
    void uploadFinished();

    const QString m_outboxPath;
    HitQueue& m_queue;
    std::unique_ptr<Outbox> m_outbox;
    mutable std::mutex m_idMutex;
    QString m_installationId;
    int m_limit;
    QUrl m_endpoint;
    UploadPolicy m_policy;
    UploadSender m_sender;
    QByteArray m_token;  // sent as a bearer token, never logged
    QNetworkAccessManager* m_network = nullptr;
    QTimer m_uploadTimer;
    // Hits whose write failed (a full disk), tried again with the next ones; logged once a streak.
    std::vector<Hit> m_unwritten;
    bool m_writeFailing = false;
    QNetworkReply* m_reply = nullptr;
    qint64 m_replyBytes = 0;
    QString m_replyRefusal;  // why the current reply was cut off, or empty
    qint64 m_lastSentId = 0;
    qint64 m_droppedSent = 0;
    int m_failures = 0;
};

} // namespace olvy
