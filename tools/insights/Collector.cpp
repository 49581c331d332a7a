/*
 * Turns a kiosk's JSON upload into checked structures, then writes the hits and their daily and
 * weekly counts to the database. parseBatch touches no database: it goes through the body with
 * readText and readHit and gives up at the first refusal. storeBatch makes the month partitions,
 * then in one transaction inserts the hits and hands only the new ones to rollUp. The kiosk's last
 * screen runs through that pass: read from its row, moved on by rollUp and written back at the
 * end, so steps continue across batches and the order of hits matters.
 */
#include "Collector.h"

#include "Schema.h"
#include "SqlConnection.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <variant>

namespace olvy::insights {

namespace {

const QSet<QString> kHitTypes = {QStringLiteral("screenview"), QStringLiteral("event"), QStringLiteral("exception")};

// Reads the optional text `key` of `object` into `text`; a refusal when it is no text or too long.
std::optional<Refusal> readText(const QJsonObject& object, const char* key, QString& text, const BatchLimits& limits,
                                const QString& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Absent and null count alike and leave `text` untouched, so the caller must pass one that is
    // still in its default state.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        return Refusal{400, QStringLiteral("%1\"%2\" is not a text").arg(where, QLatin1String(key))};
    text = value.toString();
    if (text.size() > limits.textCharacters)
        return Refusal{400, QStringLiteral("%1\"%2\" is longer than %3 characters").arg(where, QLatin1String(key)).arg(limits.textCharacters)};
    return std::nullopt;
}

// Fills `hit` in place and stops at the first fault, so a refused hit may be half filled;
// parseBatch then drops the whole batch. `index` counts from zero: the second hit is reported as
// "hit 1: ".
std::optional<Refusal> readHit(const QJsonValue& entry, int index, const BatchLimits& limits, IncomingHit& hit)
{
    const QString where = QStringLiteral("hit %1: ").arg(index);
    if (!entry.isObject())
        return Refusal{400, where + QStringLiteral("not an object")};
    const QJsonObject object = entry.toObject();
    const QJsonValue id = object.value(QLatin1String("id"));
    // toInteger(-1) falls back to -1 for a number with a fraction, so 1.5 fails the same test as 0
    // and -3. The id is part of the key that recognises a repeated hit, so it must not be rounded.
    if (!id.isDouble() || id.toInteger(-1) <= 0 || double(id.toInteger()) != id.toDouble())
        return Refusal{400, where + QStringLiteral("\"id\" is not a positive whole number")};
    hit.id = id.toInteger();
    // A missing time becomes an empty text, which does not parse and is refused too. A time with a
    // Z or an offset ends up as UTC milliseconds; one without is read in the server's own time
    // zone.
    const QDateTime time = QDateTime::fromString(object.value(QLatin1String("time")).toString(), Qt::ISODateWithMs);
    if (!time.isValid())
        return Refusal{400, where + QStringLiteral("\"time\" is not an ISO 8601 time")};
    hit.time = time.toMSecsSinceEpoch();
    hit.type = object.value(QLatin1String("type")).toString();
    if (!kHitTypes.contains(hit.type))
        return Refusal{400, where + QStringLiteral("\"type\" is not screenview, event or exception")};
    const std::pair<const char*, QString*> texts[] = {
        {"tracking_id", &hit.trackingId}, {"screen_name", &hit.screenName}, {"language", &hit.language},
        {"category", &hit.category},      {"action", &hit.action},          {"label", &hit.label},
    };
    for (const auto& [key, text] : texts) {
        if (auto refusal = readText(object, key, *text, limits, where))
            return refusal;
    }
    const QJsonValue value = object.value(QLatin1String("value"));
    if (value.isDouble())
        hit.value = value.toInteger();
    else if (!value.isUndefined() && !value.isNull())
        return Refusal{400, where + QStringLiteral("\"value\" is not a number")};
    const QJsonValue fields = object.value(QLatin1String("fields"));
    if (fields.isUndefined())
        return std::nullopt;
    if (!fields.isObject())
        return Refusal{400, where + QStringLiteral("\"fields\" is not an object")};
    const QJsonObject fieldObject = fields.toObject();
    if (fieldObject.size() > limits.fields)
        return Refusal{400, where + QStringLiteral("more than %1 fields").arg(limits.fields)};
    for (auto it = fieldObject.begin(); it != fieldObject.end(); ++it) {
        // Keys are bounded like values, as both go into the stored row. The reason quotes at most
        // 40 characters of the key, because a refused key can be very long and the reason is also
        // logged.
        if (it.key().size() > limits.textCharacters || !it.value().isString() || it.value().toString().size() > limits.textCharacters)
            return Refusal{400, where + QStringLiteral("field \"%1\" is not a text of at most %2 characters").arg(it.key().left(40)).arg(limits.textCharacters)};
        hit.fields.insert(it.key(), it.value().toString());
    }
    return std::nullopt;
}

// The roll-up row a hit counts in, when it counts in daily_events: (action, label).
std::optional<std::pair<QString, QString>> eventKey(const IncomingHit& hit)
{
    if (hit.type != QLatin1String("event"))
        return std::nullopt;
    // This category counts whatever its action is; without a fragrance_name field the label is
    // empty.
    if (hit.category == QLatin1String("fragrance_viewed"))
        return std::pair{QStringLiteral("fragrance_viewed"), hit.fields.value(QStringLiteral("fragrance_name"))};
    if (hit.category != QLatin1String("ui_action") || hit.action.isEmpty())
        return std::nullopt;
    // Where shoppers leave: the idle reset's screen is its label.
    if (hit.action == QLatin1String("idle_reset"))
        return std::pair{hit.action, hit.screenName};
    return std::pair{hit.action, hit.label};
}

// Adds one hit to the roll-ups it counts in; `previousScreen` is the kiosk's screen before it.
bool rollUp(SqlConnection& db, const Batch& batch, const IncomingHit& hit, QString& previousScreen)
{
    // The hit's own time picks the day, not the time of receipt, so a backlog sent days later
    // still counts where it happened.
    const QString day = dayOf(hit.time);
    const QString store = batch.store;
    if (hit.type == QLatin1String("screenview")) {
        bool ok = db.query(QStringLiteral("INSERT INTO daily_languages (day, store, language, hits) VALUES (?1, ?2, ?3, 1)"
                                          " ON CONFLICT (day, store, language) DO UPDATE SET hits = daily_languages.hits + 1"),
                           {day, store, hit.language});
        // The screens home, home, list count one step, home to list: the same screen again is no
        // step, and neither is the first screen of a kiosk with none on record.
        if (ok && !previousScreen.isEmpty() && previousScreen != hit.screenName) {
            ok = db.query(QStringLiteral("INSERT INTO daily_steps (day, store, from_screen, to_screen, hits) VALUES (?1, ?2, ?3, ?4, 1)"
                                         " ON CONFLICT (from_screen, day, store, to_screen) DO UPDATE SET hits = daily_steps.hits + 1"),
                          {day, store, previousScreen, hit.screenName});
        }
        // Only screenviews move this on; an event or exception between two screens leaves the step
        // between them intact.
        previousScreen = hit.screenName;
        return ok;
    }
    if (hit.type == QLatin1String("exception")) {
        return db.query(QStringLiteral("INSERT INTO daily_crashes (day, store, installation_id, kind, screen, hits) VALUES (?1, ?2, ?3, ?4, ?5, 1)"
                                       " ON CONFLICT (day, installation_id, kind, screen) DO UPDATE SET hits = daily_crashes.hits + 1"),
                        {day, store, batch.installationId, hit.action, hit.screenName});
    }
    const auto key = eventKey(hit);
    // Counting nowhere is no failure: false here would make storeBatch give up the whole batch.
    if (!key)
        return true;
    const QString week = weekOf(hit.time);
    return db.query(QStringLiteral("INSERT INTO daily_events (day, week, store, action, label, hits) VALUES (?1, ?2, ?3, ?4, ?5, 1)"
                                   " ON CONFLICT (action, day, store, label) DO UPDATE SET hits = daily_events.hits + 1"),
                    {day, week, store, key->first, key->second})
        && db.query(QStringLiteral("INSERT INTO weekly_events (week, store, action, label, hits) VALUES (?1, ?2, ?3, ?4, 1)"
                                   " ON CONFLICT (action, week, store, label) DO UPDATE SET hits = weekly_events.hits + 1"),
                    {week, store, key->first, key->second});
}

QString fieldsText(const QMap<QString, QString>& fields)
{
    QJsonObject object;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        object.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A text the upload left out is still a null QString, and goes in as a default SqlValue instead of
// a text.
SqlValue optionalText(const QString& text)
{
    return text.isNull() ? SqlValue() : SqlValue(text);
}

} // namespace

// UTC, whatever the server's time zone: 1704067199999 is 2023-12-31, and one millisecond later is
// 2024-01-01. storeBatch cuts the month from the first seven characters, so the form must stay.
QString dayOf(qint64 time)
{
    return QDateTime::fromMSecsSinceEpoch(time, Qt::UTC).date().toString(Qt::ISODate);
}

// weekNumber also gives the year the ISO week belongs to, which can differ from the date's:
// 2024-12-30 lies in 2025-W01. The week is padded to two digits so that weeks sort as text, W09
// before W10.
QString weekOf(qint64 time)
{
    int year = 0;
    const int week = QDateTime::fromMSecsSinceEpoch(time, Qt::UTC).date().weekNumber(&year);
    return QStringLiteral("%1-W%2").arg(year).arg(week, 2, 10, QLatin1Char('0'));
}

std::variant<Batch, Refusal> parseBatch(const QByteArray& body, const BatchLimits& limits)
{
    if (body.size() > limits.bodyBytes)
        return Refusal{413, QStringLiteral("the body is larger than %1 bytes").arg(limits.bodyBytes)};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (!document.isObject())
        return Refusal{400, QStringLiteral("the body is not a JSON object (%1)").arg(parseError.errorString())};
    const QJsonObject object = document.object();
    Batch batch;
    const QString where;
    const std::pair<const char*, QString*> texts[] = {
        {"installation_id", &batch.installationId}, {"device_name", &batch.deviceName}, {"store", &batch.store},
        {"app_version", &batch.appVersion}, {"catalogue_last_update", &batch.catalogueLastUpdate},
    };
    for (const auto& [key, text] : texts) {
        if (auto refusal = readText(object, key, *text, limits, where))
            return *refusal;
    }
    if (batch.installationId.trimmed().isEmpty())
        return Refusal{400, QStringLiteral("\"installation_id\" is missing")};
    // A missing or non-numeric count reads as 0 and a negative one is raised to 0, so the running
    // total in the kiosk's row cannot shrink.
    batch.droppedHits = qMax<qint64>(0, object.value(QLatin1String("dropped_hits")).toInteger());
    batch.backlog = qMax<qint64>(0, object.value(QLatin1String("backlog")).toInteger());
    const QJsonValue hits = object.value(QLatin1String("hits"));
    if (!hits.isArray())
        return Refusal{400, QStringLiteral("\"hits\" is not a list")};
    const QJsonArray list = hits.toArray();
    // An empty list passes, and such a batch still refreshes the kiosk's row. The count is checked
    // before the resize below, which allocates for the whole list.
    if (list.size() > limits.hits)
        return Refusal{413, QStringLiteral("more than %1 hits in one batch").arg(limits.hits)};
    batch.hits.resize(size_t(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        if (auto refusal = readHit(list.at(i), i, limits, batch.hits[size_t(i)]))
            return *refusal;
    }
    return batch;
}

std::optional<StoreOutcome> storeBatch(SqlConnection& db, const Batch& batch, qint64 receivedAt, QString* error)
{
    // Partitions are made outside the batch's transaction, which a failed statement would end.
    QSet<QString> months;
    // A backlog can span months: hits of 2024-05-31 and 2024-06-01 give "2024-05" and "2024-06",
    // each ensured once. Later batches name the same months again, so ensureMonth has to accept
    // one that exists.
    for (const IncomingHit& hit : batch.hits)
        months.insert(dayOf(hit.time).left(7));
    for (const QString& month : months) {
        if (!Schema::ensureMonth(db, month + QStringLiteral("-01"), error))
            return std::nullopt;
    }
    StoreOutcome outcome;
    const bool ok = db.inTransaction([&] {
        qint64 lastHit = 0;
        // Repeated hits are included. An empty batch leaves lastHit at 0, and the CASE in the
        // update below then keeps a later time on record.
        for (const IncomingHit& hit : batch.hits)
            lastHit = qMax(lastHit, hit.time);
        // The kiosk's row first: it holds the screen its next step starts from.
        if (!db.query(QStringLiteral("INSERT INTO kiosks (installation_id, first_seen, last_seen) VALUES (?1, ?2, ?2)"
                                     " ON CONFLICT (installation_id) DO NOTHING"),
                      {batch.installationId, receivedAt}))
            return false;
        const std::vector<SqlRow> kiosk = db.rows(QStringLiteral("SELECT last_screen FROM kiosks WHERE installation_id = ?1"), {batch.installationId});
        QString previousScreen = kiosk.empty() ? QString() : textOf(kiosk.front().front());
        for (const IncomingHit& hit : batch.hits) {
            qint64 changed = 0;
            // The key includes the day, so a hit sent again is recognised by carrying the same id
            // and the same time; `changed` is then 0.
            if (!db.query(QStringLiteral("INSERT INTO hits (installation_id, hit_id, day, time, type, store, tracking_id, screen_name,"
                                         " language, category, action, label, value, fields)"
                                         " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"
                                         " ON CONFLICT (installation_id, hit_id, day) DO NOTHING"),
                          {batch.installationId, hit.id, dayOf(hit.time), hit.time, hit.type, batch.store,
                           optionalText(hit.trackingId), optionalText(hit.screenName), optionalText(hit.language),
                           optionalText(hit.category), optionalText(hit.action), optionalText(hit.label),
                           hit.value ? SqlValue(*hit.value) : SqlValue(), fieldsText(hit.fields)},
                          nullptr, &changed))
                return false;
            // Skipped before rollUp, so a known hit adds to no count and does not move
            // previousScreen. If hits 1 to 3 are known and 4 is new, the outcome is stored 1,
            // repeated 3.
            if (changed == 0) {
                ++outcome.repeated;
                continue;
            }
            ++outcome.stored;
            if (!rollUp(db, batch, hit, previousScreen))
                return false;
        }
        // The kiosk reports the hits it dropped since its last accepted batch; a batch sent again
        // (all of it known) reports the same ones again.
        const qint64 droppedNow = outcome.stored > 0 ? batch.droppedHits : 0;
        // last_hit only moves forward: with 500 on record, a batch whose latest hit is 300 leaves
        // 500. dropped_hits adds up, while backlog and the kiosk's details are overwritten.
        // last_screen is where the next batch's first step starts.
        return db.query(QStringLiteral("UPDATE kiosks SET store = ?2, device_name = ?3, app_version = ?4, catalogue_last_update = ?5,"
                                       " last_seen = ?6, last_hit = CASE WHEN last_hit > ?7 THEN last_hit ELSE ?7 END,"
                                       " dropped_hits = dropped_hits + ?8, backlog = ?9, last_screen = ?10 WHERE installation_id = ?1"),
                        {batch.installationId, batch.store, batch.deviceName, batch.appVersion, batch.catalogueLastUpdate,
                         receivedAt, lastHit, droppedNow, batch.backlog, previousScreen});
    });
    if (!ok) {
        *error = db.lastError();
        return std::nullopt;
    }
    return outcome;
}

} // namespace olvy::insights
