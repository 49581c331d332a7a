/*
 * Collects usage hits on any thread and leaves the file and network work to one analytics thread.
 * A tracker fills in a hit and passes it to record(), which stamps and queues it and wakes the
 * worker when the queue asks for that. Settings reach the worker through the same call(), so they
 * take effect in the order they were made. One mutex guards the worker pointer and another the
 * trackers and the crash-reporting flag. Once the workers are stopped, calls for the worker do
 * nothing.
 */
#include "platform/analytics/Analytics.h"

#include "platform/analytics/CrashJournal.h"
#include "platform/analytics/Hit.h"
#include "platform/analytics/Outbox.h"
#include "platform/analytics/OutboxWorker.h"
#include "platform/analytics/UploadBatch.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QThread>
#include <QUrl>

#include <map>
#include <mutex>
#include <utility>

namespace olvy {

Tracker::Tracker(Analytics& owner, const QString& trackingId)
    : m_owner(owner)
    , m_trackingId(trackingId)
{
}

void Tracker::setScreenName(const QString& name)
{
    {
        // The lock covers only the member and is released before the journal is told, so the two
        // are not updated as one step.
        std::lock_guard lock(m_mutex);
        m_screenName = name;
    }
    CrashJournal::setScreenName(name);
}

QString Tracker::screenName() const
{
    std::lock_guard lock(m_mutex);
    return m_screenName;
}

void Tracker::sendScreenView()
{
    Hit hit;
    hit.type = Hit::Type::ScreenView;
    hit.trackingId = m_trackingId;
    hit.screenName = screenName();
    m_owner.record(std::move(hit));
}

void Tracker::sendEvent(const QString& category, const QString& action, const QString& label,
                        std::optional<qint64> value, const QMap<QString, QString>& fields)
{
    Hit hit;
    hit.type = Hit::Type::Event;
    hit.trackingId = m_trackingId;
    hit.screenName = screenName();
    hit.category = category;
    hit.action = action;
    hit.label = label;
    hit.value = value;
    hit.fields = fields;
    m_owner.record(std::move(hit));
}

// Members are initialised in the order they are declared, so the queue exists before the worker
// that is given it, and the thread before the constructor body moves the worker there.
struct Analytics::Private {
    explicit Private(const QString& path)
        : outboxPath(path)
        , worker(new OutboxWorker(path, queue))
    {
        thread.setObjectName(QStringLiteral("analytics"));
        worker->moveToThread(&thread);
        thread.start(QThread::LowPriority);
        // Posted before any other call can be, so the worker has started by the time it handles a
        // setting, a flush or a hit.
        call([](OutboxWorker& w) { w.start(); });
    }
    ~Private()
    {
        stopWorkers();
        joinWorkers();
    }

    // The worker writes what is queued and goes, on its own thread, where its timers and its
    // network manager live; hits recorded later are dropped.
    void stopWorkers()
    {
        OutboxWorker* stopping = nullptr;
        {
            std::lock_guard lock(workerMutex);
            // Taking the pointer out under the lock makes later calls find null and a second stop
            // return early. The lock is released before the wait below, because work still running
            // on the analytics thread may need it in call().
            stopping = std::exchange(worker, nullptr);
        }
        if (!stopping)
            return;
        // Calls posted earlier run before this one. The caller waits for it, so stopWorkers() must
        // not be called on the analytics thread, which would wait for itself.
        QMetaObject::invokeMethod(
            stopping, [stopping] {
                stopping->stop();
                delete stopping;
            },
            Qt::BlockingQueuedConnection);
        thread.quit();
    }
    void joinWorkers() { thread.wait(); }

    // Runs `work(worker)` on the analytics thread, unless the worker has stopped.
    template <typename Work> void call(Work work, Qt::ConnectionType type = Qt::QueuedConnection)
    {
        // The lock is held while the work runs directly, and also during a blocking call. The
        // mutex is not recursive, so such work must not use call() again.
        std::lock_guard lock(workerMutex);
        if (!worker)
            return;
        // A blocking call posted to the current thread would never return, so work already on the
        // analytics thread runs at once.
        if (QThread::currentThread() == &thread)
            work(*worker);
        else
            QMetaObject::invokeMethod(
                worker, [w = worker, work = std::move(work)] { work(*w); }, type);
    }

    const QString outboxPath;
    HitQueue queue;
    QThread thread;
    // Held while a call is handed to the worker, so that it cannot go meanwhile.
    std::mutex workerMutex;
    // Null once stopWorkers() has taken it; read and changed under workerMutex.
    OutboxWorker* worker;

    // Guards the three members below. It is separate from workerMutex so that a long flush does
    // not hold up the lookup of a tracker.
    mutable std::mutex mutex;
    // Entries are never removed and each tracker has its own allocation, so a returned reference
    // stays valid as long as the client does.
    std::map<QString, std::unique_ptr<Tracker>> trackers;
    Tracker* defaultTracker = nullptr;
    bool reportsUncaughtExceptions = false;
};

Analytics& Analytics::sharedInstance()
{
    return Services::shared().get<Analytics>([] { return std::make_unique<Analytics>(defaultOutboxPath()); });
}

QString Analytics::defaultOutboxPath()
{
    return QDir(FileSystem::documentsDirectory()).filePath(QStringLiteral("analytics_outbox.sqlite"));
}

Analytics::Analytics(const QString& outboxPath)
    : d(std::make_unique<Private>(outboxPath))
{
}

Analytics::~Analytics()
{
    // Does nothing for a client that never switched reporting on, which leaves the process-wide
    // journal alone. The private part then stops and joins the thread as it is destroyed.
    setReportsUncaughtExceptions(false);
}

void Analytics::stopWorkers()
{
    d->stopWorkers();
}

void Analytics::joinWorkers()
{
    d->joinWorkers();
}

void Analytics::configure(const QVariantMap& config)
{
    // The token first: the endpoint may start an upload at once.
    const QByteArray token = config.value(QStringLiteral("analytics_token")).toString().trimmed().toUtf8();
    d->call([token](OutboxWorker& w) { w.setToken(token); });
    setEndpoint(config.value(QStringLiteral("analytics_endpoint")).toString());
    setOutboxLimit(int(numberSetting(config, QStringLiteral("analytics_outbox_limit"), {Outbox::kDefaultLimit, 1, 1000000})));
    const QString interval = QStringLiteral("analytics_upload_seconds");
    // Without the key the policy in force stays as it is. A setting of 90 seconds becomes 90000
    // milliseconds.
    if (config.contains(interval)) {
        UploadPolicy policy;
        policy.interval = std::chrono::milliseconds(qRound64(1000 * numberSetting(config, interval, {60, 1, 3600})));
        setUploadPolicy(policy);
    }
}

void Analytics::setEndpoint(const QString& url)
{
    QUrl endpoint(url, QUrl::StrictMode);
    const QString scheme = endpoint.scheme();
    if (!url.isEmpty() && (!endpoint.isValid() || endpoint.host().isEmpty()
                           || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))) {
        SystemLog::write(QStringLiteral("analytics endpoint is not an http or https address, uploads are off"));
        endpoint = QUrl();
    }
    d->call([endpoint](OutboxWorker& w) { w.setEndpoint(endpoint); });
}

void Analytics::setOutboxLimit(int hits)
{
    d->call([hits](OutboxWorker& w) { w.setLimit(hits); });
}

void Analytics::setUploadPolicy(const UploadPolicy& policy)
{
    d->call([policy](OutboxWorker& w) { w.setPolicy(policy); });
}

void Analytics::setSender(const UploadSender& sender)
{
    d->call([sender](OutboxWorker& w) { w.setSender(sender); });
}

void Analytics::setReportsUncaughtExceptions(bool on)
{
    std::lock_guard lock(d->mutex);
    if (on == d->reportsUncaughtExceptions)
        return;
    // On failure the flag stays false, so a later call tries to install again instead of returning
    // early.
    if (on && !CrashJournal::install(CrashJournal::directoryFor(d->outboxPath))) {
        SystemLog::write(QStringLiteral("analytics: can't open the crash journal, errors go unreported"));
        return;
    }
    if (!on)
        CrashJournal::uninstall();
    d->reportsUncaughtExceptions = on;
}

bool Analytics::reportsUncaughtExceptions() const
{
    std::lock_guard lock(d->mutex);
    return d->reportsUncaughtExceptions;
}

Tracker& Analytics::trackerWithTrackingId(const QString& trackingId)
{
    std::lock_guard lock(d->mutex);
    auto& slot = d->trackers[trackingId];
    if (!slot)
        slot = std::make_unique<Tracker>(*this, trackingId);
    // The crash journal names the tracker that becomes the default; trackers made later do not
    // change it.
    if (!d->defaultTracker) {
        d->defaultTracker = slot.get();
        CrashJournal::setTrackingId(trackingId);
    }
    return *slot;
}

Tracker* Analytics::defaultTracker()
{
    std::lock_guard lock(d->mutex);
    return d->defaultTracker;
}

QString Analytics::outboxPath() const
{
    return d->outboxPath;
}

QString Analytics::installationId() const
{
    QString id;
    // The blocking call lets the work write to a local variable by reference. After the worker has
    // stopped, nothing runs and the result is empty.
    d->call([&id](OutboxWorker& w) { id = w.installationId(); }, Qt::BlockingQueuedConnection);
    return id;
}

void Analytics::flush()
{
    d->call([](OutboxWorker& w) { w.writeQueued(); }, Qt::BlockingQueuedConnection);
}

// Overwrites any time and language the caller has set. The time is that of recording, however much
// later the hit is stored or sent.
void Analytics::record(Hit hit)
{
    hit.time = QDateTime::currentMSecsSinceEpoch();
    // The language the screens show now, so that the collector can tell which ones shoppers use.
    hit.language = UserDefaults::standardUserDefaults().preferredLanguageCode();
    // One wake-up per batch: the analytics thread takes everything queued when it runs.
    if (d->queue.push(std::move(hit)))
        d->call([](OutboxWorker& w) { w.writeQueued(); });
}

} // namespace olvy
