#include "platform/analytics/Outbox.h"

#include "platform/foundation/SystemLog.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUuid>

#include <sqlite3.h>

namespace olvy {

namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS hits (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    time INTEGER NOT NULL,
    type TEXT NOT NULL,
    tracking_id TEXT NOT NULL,
    installation_id TEXT NOT NULL,
    screen_name TEXT,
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

// A prepared statement that finalises itself.
class Query {
public:
    Query(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            SystemLog::write(QStringLiteral("analytics outbox: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
            m_statement = nullptr;
        }
    }
    ~Query() { sqlite3_finalize(m_statement); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool isValid() const { return m_statement != nullptr; }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_statement, index, value); }
    void bind(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bindOptional(int index, const QString& text)
    {
        if (text.isNull())
            sqlite3_bind_null(m_statement, index);
        else
            bind(index, text);
    }
    void bind(int index, std::optional<qint64> value)
    {
        if (value)
            bind(index, *value);
        else
            sqlite3_bind_null(m_statement, index);
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return m_statement ? sqlite3_step(m_statement) : SQLITE_MISUSE; }
    bool run() { return step() == SQLITE_DONE; }

    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    QString text(int column) const
    {
        if (isNull(column))
            return {};
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)),
                                 sqlite3_column_bytes(m_statement, column));
    }

private:
    sqlite3_stmt* m_statement = nullptr;
};

QString fieldsText(const QMap<QString, QString>& fields)
{
    return QString::fromUtf8(QJsonDocument(fieldsToJson(fields)).toJson(QJsonDocument::Compact));
}

} // namespace

Outbox::Outbox(const QString& path)
    : m_path(path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        SystemLog::write(QStringLiteral("analytics outbox: can't open %1").arg(path));
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    // Another connection (the outbox reader, a crash fold) may hold the file for a moment.
    sqlite3_busy_timeout(m_db, 5000);
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=NORMAL") || !exec(kSchema)) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    m_installationId = metaValue("installation_id");
    if (m_installationId.isEmpty()) {
        const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // INSERT OR IGNORE: two first starts racing keep one identifier.
        Query insert(m_db, "INSERT OR IGNORE INTO meta (key, value) VALUES ('installation_id', ?)");
        insert.bind(1, made);
        insert.run();
        m_installationId = metaValue("installation_id");
    }
}

Outbox::~Outbox()
{
    sqlite3_close(m_db);
}

void Outbox::setLimit(int hits)
{
    m_limit = qMax(1, hits);
}

bool Outbox::exec(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    SystemLog::write(QStringLiteral("analytics outbox: %1").arg(QString::fromUtf8(message)));
    sqlite3_free(message);
    return false;
}

QString Outbox::metaValue(const char* key) const
{
    Query query(m_db, "SELECT value FROM meta WHERE key = ?");
    query.bind(1, QString::fromLatin1(key));
    return query.step() == SQLITE_ROW ? query.text(0) : QString();
}

bool Outbox::setMetaValue(const char* key, const QString& value)
{
    Query query(m_db, "INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)");
    query.bind(1, QString::fromLatin1(key));
    query.bind(2, value);
    return query.run();
}

bool Outbox::insert(const Hit& hit, const QString& journalKey)
{
    Query query(m_db, "INSERT OR IGNORE INTO hits (time, type, tracking_id, installation_id, screen_name,"
                      " category, action, label, value, fields, journal_key)"
                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    query.bind(1, hit.time);
    query.bind(2, hitTypeName(hit.type));
    query.bind(3, hit.trackingId.isNull() ? QStringLiteral("") : hit.trackingId);
    query.bind(4, m_installationId);
    query.bindOptional(5, hit.screenName);
    query.bindOptional(6, hit.category);
    query.bindOptional(7, hit.action);
    query.bindOptional(8, hit.label);
    query.bind(9, hit.value);
    query.bind(10, fieldsText(hit.fields));
    query.bindOptional(11, journalKey.isEmpty() ? QString() : journalKey);
    return query.run();
}

template <typename Each>
bool Outbox::inTransaction(Each insertAll)
{
    if (!m_db || !exec("BEGIN IMMEDIATE"))
        return false;
    if (insertAll() && dropBeyondLimit() && exec("COMMIT"))
        return true;
    exec("ROLLBACK");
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
    const qint64 excess = count() - m_limit;
    if (excess <= 0)
        return true;
    Query drop(m_db, "DELETE FROM hits WHERE id IN (SELECT id FROM hits ORDER BY id LIMIT ?)");
    drop.bind(1, excess);
    if (!drop.run())
        return false;
    const qint64 dropped = sqlite3_changes(m_db);
    // Once per run: an outbox offline for weeks drops on every write.
    if (!m_reportedFull) {
        m_reportedFull = true;
        SystemLog::write(QStringLiteral("analytics outbox full (%1 hits): dropping the oldest").arg(m_limit));
    }
    return setMetaValue("dropped_hits", QString::number(droppedCount() + dropped));
}

std::vector<Hit> Outbox::oldest(int count) const
{
    std::vector<Hit> hits;
    if (!m_db)
        return hits;
    Query query(m_db, "SELECT id, time, type, tracking_id, screen_name, category, action, label, value, fields"
                      " FROM hits ORDER BY id LIMIT ?");
    query.bind(1, qint64(count));
    while (query.step() == SQLITE_ROW) {
        Hit hit;
        hit.id = query.integer(0);
        hit.time = query.integer(1);
        hit.type = hitTypeFromName(query.text(2)).value_or(Hit::Type::Event);
        hit.trackingId = query.text(3);
        hit.screenName = query.text(4);
        hit.category = query.text(5);
        hit.action = query.text(6);
        hit.label = query.text(7);
        if (!query.isNull(8))
            hit.value = query.integer(8);
        hit.fields = fieldsFromJson(QJsonDocument::fromJson(query.text(9).toUtf8()).object());
        hits.push_back(std::move(hit));
    }
    return hits;
}

bool Outbox::removeThrough(qint64 id)
{
    if (!m_db)
        return false;
    Query remove(m_db, "DELETE FROM hits WHERE id <= ?");
    remove.bind(1, id);
    return remove.run();
}

qint64 Outbox::count() const
{
    if (!m_db)
        return 0;
    Query query(m_db, "SELECT COUNT(*) FROM hits");
    return query.step() == SQLITE_ROW ? query.integer(0) : 0;
}

qint64 Outbox::droppedCount() const
{
    return m_db ? metaValue("dropped_hits").toLongLong() : 0;
}

bool Outbox::acknowledgeDropped(qint64 reported)
{
    return m_db && setMetaValue("dropped_hits", QString::number(qMax<qint64>(0, droppedCount() - reported)));
}

} // namespace olvy
