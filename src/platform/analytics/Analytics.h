#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>

namespace olvy {

class Analytics;
struct Hit;
struct UploadPolicy;
struct UploadSender;

// Reports screen views and events under one tracking identifier. Recording a hit only hands
// it to the outbox queue; the write to disk and the upload happen on the analytics thread.
class Tracker {
public:
    Tracker(Analytics& owner, const QString& trackingId);
    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;

    QString trackingId() const { return m_trackingId; }
    void setScreenName(const QString& name);
    QString screenName() const;
    // A screen view under the current screen name.
    void sendScreenView();
    // Labels carry fragrance names only, never text typed by a customer.
    void sendEvent(const QString& category, const QString& action, const QString& label,
                   std::optional<qint64> value = std::nullopt,
                   const QMap<QString, QString>& fields = {});

private:
    Analytics& m_owner;
    const QString m_trackingId;
    mutable std::mutex m_mutex;
    QString m_screenName;
};

// The usage-analytics client: its trackers, the persistent outbox in the per-user documents
// folder and the optional upload to a collector.
class Analytics {
public:
    // The process-wide client, with its outbox in the per-user documents folder.
    static Analytics& sharedInstance();

    // A client on the outbox at `outboxPath`; several may exist (tests, the outbox reader).
    explicit Analytics(const QString& outboxPath);
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Reads "analytics_endpoint" (collector address; uploads are off without it),
    // "analytics_token" (the collector's ingest token, sent as a bearer token) and
    // "analytics_outbox_limit" (most hits kept; the oldest go first) and, when present,
    // "analytics_upload_seconds" (how often a batch goes; 1 to 3600, default 60) from the
    // configuration.
    void configure(const QVariantMap& config);
    // An http or https address; anything else switches uploading off.
    void setEndpoint(const QString& url);
    void setOutboxLimit(int hits);
    void setUploadPolicy(const UploadPolicy& policy);
    // Who the uploads say they come from; sent with every batch from the next one on.
    void setSender(const UploadSender& sender);

    // An escaping C++ exception, std::terminate or a fatal signal then writes one error hit,
    // sent on the next start.
    void setReportsUncaughtExceptions(bool on);
    bool reportsUncaughtExceptions() const;

    // Creates the tracker once; later calls return it. The first tracker becomes the default.
    Tracker& trackerWithTrackingId(const QString& trackingId);
    // Null before a tracker was created.
    Tracker* defaultTracker();

    QString outboxPath() const;
    // Made when the outbox file is first created; waits for the analytics thread to open it.
    QString installationId() const;
    // Blocks until every hit recorded so far is in the outbox file.
    void flush();

    // Hands a hit to the outbox queue (any thread), stamped with the time and the interface language.
    void record(Hit hit);

    // Shutdown (see Services): the analytics thread writes what is queued and ends; hits
    // recorded afterwards are dropped. The destructor does both when they were not called.
    void stopWorkers();
    void joinWorkers();

    static QString defaultOutboxPath();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace olvy
