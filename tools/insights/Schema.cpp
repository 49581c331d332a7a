#include "Schema.h"

#include "SqlConnection.h"

#include <QDate>
#include <QDateTime>

#include <array>

namespace olvy::insights::Schema {

namespace {

struct Migration {
    int version;
    const char* what;
    // "{hits_partitioning}" and "{without_rowid}" differ per engine; everything else is shared.
    const char* sql;
};

// Hits are kept once by (installation_id, hit_id): the kiosk's outbox row, which only grows. The
// day (UTC) is part of the key too because PostgreSQL partitions by it; a hit sent again carries
// the same time, so the key is as strict as the pair alone.
constexpr std::array kMigrations = {
    Migration{1, "kiosks, hits and daily roll-ups", R"sql(
CREATE TABLE kiosks (
    installation_id TEXT PRIMARY KEY,
    store TEXT NOT NULL DEFAULT '',
    device_name TEXT NOT NULL DEFAULT '',
    app_version TEXT NOT NULL DEFAULT '',
    catalogue_last_update TEXT NOT NULL DEFAULT '',
    first_seen BIGINT NOT NULL,
    last_seen BIGINT NOT NULL,
    last_hit BIGINT NOT NULL DEFAULT 0,
    dropped_hits BIGINT NOT NULL DEFAULT 0,
    backlog BIGINT NOT NULL DEFAULT 0,
    last_screen TEXT NOT NULL DEFAULT ''
);
CREATE TABLE hits (
    installation_id TEXT NOT NULL,
    hit_id BIGINT NOT NULL,
    day TEXT NOT NULL,
    time BIGINT NOT NULL,
    type TEXT NOT NULL,
    store TEXT NOT NULL,
    tracking_id TEXT,
    screen_name TEXT,
    language TEXT,
    category TEXT,
    action TEXT,
    label TEXT,
    value BIGINT,
    fields TEXT,
    PRIMARY KEY (installation_id, hit_id, day)
){hits_partitioning};
CREATE INDEX hits_day ON hits (day, type);
CREATE TABLE daily_events (
    day TEXT NOT NULL,
    week TEXT NOT NULL,
    store TEXT NOT NULL,
    action TEXT NOT NULL,
    label TEXT NOT NULL,
    hits BIGINT NOT NULL,
    PRIMARY KEY (action, day, store, label)
);
CREATE TABLE daily_steps (
    day TEXT NOT NULL,
    store TEXT NOT NULL,
    from_screen TEXT NOT NULL,
    to_screen TEXT NOT NULL,
    hits BIGINT NOT NULL,
    PRIMARY KEY (from_screen, day, store, to_screen)
);
CREATE TABLE daily_languages (
    day TEXT NOT NULL,
    store TEXT NOT NULL,
    language TEXT NOT NULL,
    hits BIGINT NOT NULL,
    PRIMARY KEY (day, store, language)
);
CREATE TABLE daily_crashes (
    day TEXT NOT NULL,
    store TEXT NOT NULL,
    installation_id TEXT NOT NULL,
    kind TEXT NOT NULL,
    screen TEXT NOT NULL,
    hits BIGINT NOT NULL,
    PRIMARY KEY (day, installation_id, kind, screen)
);
)sql"},
    Migration{2, "report accounts and their sessions", R"sql(
CREATE TABLE users (
    name TEXT PRIMARY KEY,
    password_hash TEXT NOT NULL,
    created BIGINT NOT NULL
);
CREATE TABLE sessions (
    token_hash TEXT PRIMARY KEY,
    user_name TEXT NOT NULL REFERENCES users (name) ON DELETE CASCADE,
    expires BIGINT NOT NULL
);
)sql"},
    // A week's events in one row per store and label, so that a report over months reads a
    // seventh of the rows; on SQLite kept in key order (without rowid), read in one sweep.
    Migration{3, "weekly roll-up of the events", R"sql(
CREATE TABLE weekly_events (
    week TEXT NOT NULL,
    store TEXT NOT NULL,
    action TEXT NOT NULL,
    label TEXT NOT NULL,
    hits BIGINT NOT NULL,
    PRIMARY KEY (action, week, store, label)
){without_rowid};
INSERT INTO weekly_events (week, store, action, label, hits)
    SELECT week, store, action, label, SUM(hits) FROM daily_events GROUP BY week, store, action, label;
)sql"},
};

QString engineText(const SqlConnection& db, const char* sql)
{
    QString text = QString::fromUtf8(sql);
    const bool postgres = db.engine() == SqlConnection::Engine::Postgres;
    text.replace(QStringLiteral("{hits_partitioning}"), postgres ? QStringLiteral(" PARTITION BY RANGE (day)") : QString());
    text.replace(QStringLiteral("{without_rowid}"), postgres ? QString() : QStringLiteral(" WITHOUT ROWID"));
    return text;
}

} // namespace

int latestVersion()
{
    return kMigrations.back().version;
}

int appliedVersion(SqlConnection& db)
{
    if (!db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied BIGINT NOT NULL)")))
        return -1;
    const std::vector<SqlRow> rows = db.rows(QStringLiteral("SELECT MAX(version) FROM schema_migrations"));
    return rows.empty() ? 0 : int(integerOf(rows.front().front()));
}

bool migrate(SqlConnection& db, QString* error)
{
    const int applied = appliedVersion(db);
    if (applied < 0) {
        *error = db.lastError();
        return false;
    }
    if (applied > latestVersion()) {
        *error = QStringLiteral("the database is at migration %1, newer than this program's %2").arg(applied).arg(latestVersion());
        return false;
    }
    for (const Migration& migration : kMigrations) {
        if (migration.version <= applied)
            continue;
        const bool ok = db.inTransaction([&] {
            return db.exec(engineText(db, migration.sql))
                && db.query(QStringLiteral("INSERT INTO schema_migrations (version, applied) VALUES (?1, ?2)"),
                            {qint64(migration.version), QDateTime::currentMSecsSinceEpoch()});
        });
        if (!ok) {
            *error = QStringLiteral("migration %1 (%2) failed: %3").arg(migration.version).arg(QLatin1String(migration.what), db.lastError());
            return false;
        }
    }
    return true;
}

bool ensureMonth(SqlConnection& db, const QString& day, QString* error)
{
    if (db.engine() != SqlConnection::Engine::Postgres)
        return true;
    const QDate date = QDate::fromString(day, Qt::ISODate);
    const QDate first(date.year(), date.month(), 1);
    const QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS hits_%1 PARTITION OF hits FOR VALUES FROM ('%2') TO ('%3')")
                            .arg(first.toString(QStringLiteral("yyyy_MM")), first.toString(Qt::ISODate), first.addMonths(1).toString(Qt::ISODate));
    // Another collector may make it at the same moment: then it exists, which is all that matters.
    if (db.exec(sql) || db.exec(sql))
        return true;
    *error = db.lastError();
    return false;
}

} // namespace olvy::insights::Schema
