#include "platform/analytics/Analytics.h"

#include "platform/analytics/Hit.h"
#include "platform/analytics/Outbox.h"
#include "platform/foundation/FileSystem.h"

#include <QDateTime>
#include <QDir>

#include <map>
#include <mutex>

namespace olvy {

Tracker::Tracker(Analytics& owner, const QString& trackingId)
    : m_owner(owner)
    , m_trackingId(trackingId)
{
}

void Tracker::setScreenName(const QString& name)
{
    m_screenName = name;
}

QString Tracker::screenName() const
{
    return m_screenName;
}

void Tracker::sendScreenView()
{
    Hit hit;
    hit.type = Hit::Type::ScreenView;
    hit.trackingId = m_trackingId;
    hit.screenName = m_screenName;
    m_owner.record(std::move(hit));
}

void Tracker::sendEvent(const QString& category, const QString& action, const QString& label,
                        std::optional<qint64> value, const QMap<QString, QString>& fields)
{
    Hit hit;
    hit.type = Hit::Type::Event;
    hit.trackingId = m_trackingId;
    hit.screenName = m_screenName;
    hit.category = category;
    hit.action = action;
    hit.label = label;
    hit.value = value;
    hit.fields = fields;
    m_owner.record(std::move(hit));
}

struct Analytics::Private {
    explicit Private(const QString& path) : outbox(path) {}

    mutable std::mutex mutex;
    Outbox outbox;
    std::map<QString, std::unique_ptr<Tracker>> trackers;
    Tracker* defaultTracker = nullptr;
    QString endpoint;
    bool reportsUncaughtExceptions = false;
};

Analytics& Analytics::sharedInstance()
{
    static Analytics instance(defaultOutboxPath());
    return instance;
}

QString Analytics::defaultOutboxPath()
{
    return QDir(FileSystem::documentsDirectory()).filePath(QStringLiteral("analytics_outbox.sqlite"));
}

Analytics::Analytics(const QString& outboxPath)
    : d(std::make_unique<Private>(outboxPath))
{
}

Analytics::~Analytics() = default;

void Analytics::configure(const QVariantMap& config)
{
    setEndpoint(config.value(QStringLiteral("analytics_endpoint")).toString());
    const QVariant limit = config.value(QStringLiteral("analytics_outbox_limit"));
    setOutboxLimit(limit.isValid() ? limit.toInt() : Outbox::kDefaultLimit);
}

void Analytics::setEndpoint(const QString& url)
{
    std::lock_guard lock(d->mutex);
    d->endpoint = url;
}

void Analytics::setOutboxLimit(int hits)
{
    std::lock_guard lock(d->mutex);
    d->outbox.setLimit(hits);
}

void Analytics::setReportsUncaughtExceptions(bool on)
{
    std::lock_guard lock(d->mutex);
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
    if (!d->defaultTracker)
        d->defaultTracker = slot.get();
    return *slot;
}

Tracker* Analytics::defaultTracker()
{
    std::lock_guard lock(d->mutex);
    return d->defaultTracker;
}

QString Analytics::outboxPath() const
{
    return d->outbox.path();
}

QString Analytics::installationId() const
{
    return d->outbox.installationId();
}

void Analytics::flush()
{
}

void Analytics::record(Hit hit)
{
    hit.time = QDateTime::currentMSecsSinceEpoch();
    std::lock_guard lock(d->mutex);
    d->outbox.append({std::move(hit)});
}

} // namespace olvy
