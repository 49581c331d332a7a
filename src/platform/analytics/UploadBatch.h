#pragma once

#include "platform/analytics/Hit.h"

#include <QByteArray>
#include <QJsonObject>

#include <chrono>
#include <vector>

namespace olvy {

// When the analytics thread uploads, and how it backs off after a failure.
struct UploadPolicy {
    std::chrono::milliseconds interval{std::chrono::minutes(1)};
    std::chrono::milliseconds firstRetry{std::chrono::seconds(30)};
    std::chrono::milliseconds longestRetry{std::chrono::hours(1)};
    int batchSize = 100;

    // The wait after `failures` failed uploads in a row (at least one): it doubles each time,
    // up to longestRetry.
    std::chrono::milliseconds retryDelay(int failures) const;
};

// Who sends a batch, repeated in every upload so that a collector knows each kiosk without a
// registry of its own: the configured name and shop, the app's version and the update time of
// the installed catalogue (ISO 8601 UTC). Null values are left out.
struct UploadSender {
    QString deviceName;
    QString store;
    QString appVersion;
    QString catalogueLastUpdate;
};

// One hit as the collector receives it; absent values are left out.
QJsonObject hitToJson(const Hit& hit);

// The body of one upload (compact JSON):
// {"installation_id": "...", "dropped_hits": N, "backlog": N, "device_name": "...", "store": "...",
//  "app_version": "...", "catalogue_last_update": "...", "hits": [hit, ...]}
// `backlog` is the number of hits still waiting in the outbox behind these.
QByteArray uploadBody(const QString& installationId, qint64 droppedHits, qint64 backlog, const UploadSender& sender,
                      const std::vector<Hit>& hits);

} // namespace olvy
