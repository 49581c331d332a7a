/*
 * Turns a batch of stored hits into the JSON body of one upload and works out the wait after
 * failed ones. OutboxWorker passes the hits it read from the outbox to uploadBody(), which
 * converts each through hitToJson(); both share insertTexts() for optional texts. Nothing here
 * keeps state, so the failure count and backlog come from the caller.
 */
#include "platform/analytics/UploadBatch.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <initializer_list>
#include <utility>

namespace olvy {

std::chrono::milliseconds UploadPolicy::retryDelay(int failures) const
{
    std::chrono::milliseconds delay = firstRetry;
    // Counting starts at 1, so the first failure waits firstRetry unchanged. Stopping once
    // longestRetry is reached keeps a long streak of failures from overflowing the delay.
    for (int i = 1; i < failures && delay < longestRetry; ++i)
        delay *= 2;
    // The last doubling can overshoot: with the defaults, eight failures give 30 s * 128 = 3840 s,
    // cut to 3600 s.
    return std::min(delay, longestRetry);
}

namespace {

using NamedText = std::pair<const char*, const QString*>;

// Adds each text that is not null under its name.
void insertTexts(QJsonObject& object, std::initializer_list<NamedText> texts)
{
    for (const auto& [key, text] : texts) {
        // Null, not empty, is the test: an empty but non-null text is still sent as "".
        if (!text->isNull())
            object.insert(QLatin1String(key), *text);
    }
}

} // namespace

QJsonObject hitToJson(const Hit& hit)
{
    QJsonObject object{
        {QStringLiteral("id"), hit.id},
        {QStringLiteral("time"), QDateTime::fromMSecsSinceEpoch(hit.time, Qt::UTC).toString(Qt::ISODateWithMs)},
        {QStringLiteral("type"), hitTypeName(hit.type)},
        {QStringLiteral("tracking_id"), hit.trackingId},
    };
    insertTexts(object, {
        {"screen_name", &hit.screenName},
        {"language", &hit.language},
        {"category", &hit.category},
        {"action", &hit.action},
        {"label", &hit.label},
    });
    // Tests presence, so a value of 0 is sent too.
    if (hit.value)
        object.insert(QStringLiteral("value"), *hit.value);
    if (!hit.fields.isEmpty())
        object.insert(QStringLiteral("fields"), fieldsToJson(hit.fields));
    return object;
}

QByteArray uploadBody(const QString& installationId, qint64 droppedHits, qint64 backlog, const UploadSender& sender,
                      const std::vector<Hit>& hits)
{
    QJsonArray list;
    for (const Hit& hit : hits)
        list.append(hitToJson(hit));
    QJsonObject body{
        {QStringLiteral("installation_id"), installationId},
        {QStringLiteral("dropped_hits"), droppedHits},
        {QStringLiteral("backlog"), backlog},
        {QStringLiteral("hits"), list},
    };
    insertTexts(body, {
        {"device_name", &sender.deviceName},
        {"store", &sender.store},
        {"app_version", &sender.appVersion},
        {"catalogue_last_update", &sender.catalogueLastUpdate},
    });
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace olvy
