/*
 * Keeps hits in an SQLite file until they are removed, together with a small table for the
 * installation identifier and the count of dropped hits. Appends run in one transaction that also
 * enforces the limit, so a batch is stored whole or not at all. A reader takes the oldest hits by
 * row identifier and then removes everything through the last one it handled. If the file cannot
 * be opened, the object still exists: reads come back empty and writes return false.
 */
#include "platform/analytics/Outbox.h"

#include "platform/foundation/SystemLog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUuid>

#include "platform/sqlite/SqliteStatement.h"

namespace olvy {

namespace {

// AUTOINCREMENT never reuses an identifier, so ascending order is the order of storing. UNIQUE
// lets any number of NULL journal keys coexist but only one row per real key. An existing table is
// left as it is, which is why the language column has its own step.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS hits (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    time INTEGER NOT NULL,
    type TEXT NOT NULL,
    tracking_id TEXT NOT NULL,
    installation_id TEXT NOT NULL,
    screen_name TEXT,
    language TEXT,
    category TEXT,
    action TEXT,
    label TEXT,
    value INTEGER,
    fields TEXT NOT NULL DEFAULT '{}',
    journal_key TEXT UNIQUE
);
CREATE TABLE IF NOT EXISTS meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)";

// A text column that may be NULL.
SqliteValue optionalText(const QString& text)
{
    // Only a null string becomes NULL; an empty one is stored as empty text.
    return text.isNull() ? SqliteValue() : SqliteValue(text);
}

SqliteValue optionalNumber(std::optional<qint64> number)
{
    return number ? SqliteValue(*number) : SqliteValue();
}

QString fieldsText(const QMap<QString, QString>& fields)
{
    return QString::fromUtf8(QJsonDocument(fieldsToJson(fields)).toJson(QJsonDocument::Compact));
}

} // namespace

Outbox::Outbox(const QString& path)
    : m_path(path)
    , m_db(QStringLiteral("analytics outbox"))
{
    // SQLite creates a missing file but not the folders above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    bool damaged = false;
    m_db.setDamageHandler([&damaged](const QString&) { damaged = true; });
    // Only damage leads to a fresh file. A file that fails to open for another reason, such as
    // missing permission, stays in place with its hits.
    if (!openFile() && damaged) {
        // A damaged outbox would switch analytics off for good: keep it aside for a look and
        // start afresh (its hits are lost either way).
        const QString aside = QStringLiteral("%1.damaged-%2").arg(path).arg(QDateTime::currentMSecsSinceEpoch());
        // The write-ahead log and shared-memory files belong to the old database, so they move
        // with it under matching names and are not left beside the new one.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::rename(path + QLatin1String(suffix), aside + QLatin1String(suffix));
        SystemLog::write(QStringLiteral("analytics outbox damaged: moved aside to %1, starting a fresh one").arg(aside));
        openFile();
    }
    // The handler refers to a local variable, so it must be removed before the constructor
    // returns.
    m_db.setDamageHandler({});
    if (!m_db.isOpen())
        return;
    m_installationId = metaValue("installation_id");
    if (m_installationId.isEmpty()) {
        const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // INSERT OR IGNORE: two first starts racing keep one identifier.
        SqliteStatement insert(m_db, "INSERT OR IGNORE INTO meta (key, value) VALUES ('installation_id', ?)");
        insert.bind(1, made);
        insert.run();
        // Read back instead of using the new value: if another process stored its identifier
        // first, the insert was ignored and that one counts.
        m_installationId = metaValue("installation_id");
    }
}

Outbox::~Outbox() = default;

bool Outbox::openFile()
{
    QString error;
    if (!m_db.open(m_path, SqliteDatabase::Mode::Create, &error)) {
        SystemLog::write(QStringLiteral("analytics outbox: can't open %1: %2").arg(m_path, error));
        return false;
    }
    // Another connection (the outbox reader, a crash fold) may hold the file for a moment.
    m_db.setBusyTimeout(5000);
    // WAL lets another connection read while this one writes. With NORMAL, a power cut may lose
    // the latest commits but does not corrupt the file. The schema comes before the column check,
    // which needs the hits table.
    if (m_db.exec("PRAGMA journal_mode=WAL") && m_db.exec("PRAGMA synchronous=NORMAL") && m_db.exec(kSchema)
        && addLanguageColumn())
        return true;
    // Closing makes isOpen() false, which is how the other methods tell that the set-up failed.
    m_db.close();
    return false;
}

bool Outbox::addLanguageColumn()
{
    // An outbox written by an earlier version keeps its waiting hits; theirs stay without a language.
    SqliteStatement query(m_db, "SELECT 1 FROM pragma_table_info('hits') WHERE name = 'language'");
    // ALTER TABLE puts the column last, while a new table has it in the middle, so the statements
    // here name their columns and do not rely on position.
    return query.step() || m_db.exec("ALTER TABLE hits ADD COLUMN language TEXT");
}

void Outbox::setLimit(int hits)
{
    // At least one hit is kept. A lower limit removes nothing by itself; the next append applies
    // it.
    m_limit = qMax(1, hits);
}

QString Outbox::metaValue(const char* key) const
{
    SqliteStatement query(m_db, "SELECT value FROM meta WHERE key = ?");
    query.bind(1, QString::fromLatin1(key));
    return query.step() ? query.text(0) : QString();
}

bool Outbox::setMetaValue(const char* key, const QString& value)
{
    SqliteStatement query(m_db, "INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)");
    query.bind(1, QString::fromLatin1(key));
    query.bind(2, value);
    return query.run();
}

bool Outbox::insert(const Hit& hit, const QString& journalKey)
{
    SqliteStatement query(m_db, "INSERT OR IGNORE INTO hits (time, type, tracking_id, installation_id, screen_name,"
                      " category, action, label, value, fields, journal_key, language)"
                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    query.bind(1, qint64(hit.time));
    query.bind(2, hitTypeName(hit.type));
    // The column is NOT NULL and OR IGNORE skips a row that breaks this, so a NULL here would lose
    // the hit without an error.
    query.bind(3, hit.trackingId.isNull() ? QStringLiteral("") : hit.trackingId);
    query.bind(4, m_installationId);
    query.bind(5, optionalText(hit.screenName));
    query.bind(6, optionalText(hit.category));
    query.bind(7, optionalText(hit.action));
    query.bind(8, optionalText(hit.label));
    query.bind(9, optionalNumber(hit.value));
    query.bind(10, fieldsText(hit.fields));
    // An empty key must become NULL: as text, the second hit without a key would count as a
    // duplicate of the first and be skipped.
    query.bind(11, optionalText(journalKey.isEmpty() ? QString() : journalKey));
    query.bind(12, optionalText(hit.language));
    return query.run();
}

// Runs the inserts, the trimming and the commit as one unit. BEGIN IMMEDIATE takes the write lock
// at the start, so waiting for another writer happens before any row is inserted.
template <typename Each>
bool Outbox::inTransaction(Each insertAll)
{
    if (!m_db.isOpen() || !m_db.exec("BEGIN IMMEDIATE"))
        return false;
    if (insertAll() && dropBeyondLimit() && m_db.exec("COMMIT"))
        return true;
    // SQLite ends the transaction itself after some errors, so it is rolled back only if still
    // open, as after a failed COMMIT.
    if (m_db.inTransaction())
        m_db.exec("ROLLBACK");
    return false;
}

bool Outbox::append(const std::vector<Hit>& hits)
{
    return inTransaction([&] {
        for (const Hit& hit : hits) {
            if (!insert(hit, {}))
                return false;
        }
        return true;
    });
}

// A report whose key is already in the table is skipped, so reading the same journal again adds no
// second row while the first is still stored.
bool Outbox::appendOnce(const std::vector<std::pair<QString, Hit>>& keyedHits)
{
    return inTransaction([&] {
        for (const auto& [key, hit] : keyedHits) {
            if (!insert(hit, key))
                return false;
        }
        return true;
    });
}

bool Outbox::dropBeyondLimit()
{
    // The count includes the rows just inserted. With a limit of 1000, 998 stored hits and 5 new
    // ones make 1003, so the 3 with the lowest identifiers go.
    const qint64 excess = count() - m_limit;
    if (excess <= 0)
        return true;
    SqliteStatement drop(m_db, "DELETE FROM hits WHERE id IN (SELECT id FROM hits ORDER BY id LIMIT ?)");
    drop.bind(1, excess);
    if (!drop.run())
        return false;
    // Read before the total is written, as that write would replace the change count.
    const qint64 dropped = m_db.changes();
    // Once per run: an outbox offline for weeks drops on every write.
    if (!m_reportedFull) {
        m_reportedFull = true;
        SystemLog::write(QStringLiteral("analytics outbox full (%1 hits): dropping the oldest").arg(m_limit));
    }
    // Written in the same transaction as the deletion, so a rollback undoes both. A stored 7 and 3
    // more dropped make 10.
    return setMetaValue("dropped_hits", QString::number(droppedCount() + dropped));
}

std::vector<Hit> Outbox::oldest(int count) const
{
    std::vector<Hit> hits;
    if (!m_db.isOpen())
        return hits;
    SqliteStatement query(m_db, "SELECT id, time, type, tracking_id, screen_name, category, action, label, value, fields,"
                      " language FROM hits ORDER BY id LIMIT ?");
    // SQLite takes a negative LIMIT as no limit, so a negative count would load the whole table.
    query.bind(1, qint64(count));
    while (query.step()) {
        Hit hit;
        hit.id = query.integer(0);
        hit.time = query.integer(1);
        // A row with an unknown type name is returned as an event, so it can still be handled and
        // removed.
        hit.type = hitTypeFromName(query.text(2)).value_or(Hit::Type::Event);
        hit.trackingId = query.text(3);
        hit.screenName = query.text(4);
        hit.category = query.text(5);
        hit.action = query.text(6);
        hit.label = query.text(7);
        // A NULL would read as 0, so it is checked first to keep "no value" apart from a real
        // zero.
        if (!query.isNull(8))
            hit.value = query.integer(8);
        hit.fields = fieldsFromJson(QJsonDocument::fromJson(query.text(9).toUtf8()).object());
        hit.language = query.text(10);
        hits.push_back(std::move(hit));
    }
    return hits;
}

// Hits stored since the batch was read have higher identifiers and so survive the removal.
bool Outbox::removeThrough(qint64 id)
{
    if (!m_db.isOpen())
        return false;
    SqliteStatement remove(m_db, "DELETE FROM hits WHERE id <= ?");
    remove.bind(1, id);
    return remove.run();
}

qint64 Outbox::count() const
{
    if (!m_db.isOpen())
        return 0;
    SqliteStatement query(m_db, "SELECT COUNT(*) FROM hits");
    return query.step() ? query.integer(0) : 0;
}

qint64 Outbox::droppedCount() const
{
    return m_db.isOpen() ? metaValue("dropped_hits").toLongLong() : 0;
}

bool Outbox::acknowledgeDropped(qint64 reported)
{
    // Subtracts instead of resetting, so drops made after the report still count: with 10 reported
    // and 4 dropped since, 14 becomes 4. The result never goes below zero.
    return m_db.isOpen() && setMetaValue("dropped_hits", QString::number(qMax<qint64>(0, droppedCount() - reported)));
}

} // namespace olvy
