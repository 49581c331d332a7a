/*
 * Builds the JSON body of an upload from stored hits and computes the wait after failed uploads.
 * uploadBody passes each hit through hitToJson and keeps the order of the vector it is given. The
 * functions keep no state of their own, so the failure count and the dropped count come from the
 * caller.
 */
#include "platform/analytics/UploadBatch.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace olvy {

std::chrono::milliseconds UploadPolicy::retryDelay(int failures) const
{
    std::chrono::milliseconds delay = firstRetry;
    // One failure waits firstRetry unchanged; with the defaults, three give 30 s doubled twice,
    // 120 s. Stopping at longestRetry keeps a long streak from overflowing the count.
    for (int i = 1; i < failures && delay < longestRetry; ++i)
        delay *= 2;
    return std::min(delay, longestRetry);
}

QJsonObject hitToJson(const Hit& hit)
{
    QJsonObject object{
        {QStringLiteral("id"), hit.id},
        {QStringLiteral("time"), QDateTime::fromMSecsSinceEpoch(hit.time, Qt::UTC).toString(Qt::ISODateWithMs)},
        {QStringLiteral("type"), hitTypeName(hit.type)},
        {QStringLiteral("tracking_id"), hit.trackingId},
    };
    const std::pair<const char*, const QString*> texts[] = {
        {"screen_name", &hit.screenName},
        {"category", &hit.category},
        {"action", &hit.action},
        {"label", &hit.label},
    };
    for (const auto& [key, text] : texts) {
        // Null means absent; an empty string that is not null is still sent.
        if (!text->isNull())
            object.insert(QLatin1String(key), *text);
    }
    if (hit.value)
        object.insert(QStringLiteral("value"), *hit.value);
    if (!hit.fields.isEmpty())
        object.insert(QStringLiteral("fields"), fieldsToJson(hit.fields));
    return object;
}

QByteArray uploadBody(const QString& installationId, qint64 droppedHits, const std::vector<Hit>& hits)
{
    QJsonArray list;
    for (const Hit& hit : hits)
        list.append(hitToJson(hit));
    const QJsonObject body{
        {QStringLiteral("installation_id"), installationId},
        {QStringLiteral("dropped_hits"), droppedHits},
        {QStringLiteral("hits"), list},
    };
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace olvy
