/*
 * Prepares one SQL statement on a connection, binds its values, steps through its rows and reads
 * their columns. The first error sets m_failed, which stops further stepping, so callers can bind
 * and step without checking each call and look at the result once, as run() does. reset() readies
 * the statement for another round. Only a pointer to the SqliteDatabase is kept, so that object
 * must outlive the statement's use.
 */
#include "platform/sqlite/SqliteStatement.h"

#include "platform/sqlite/SqliteDatabase.h"

#include <sqlite3.h>

namespace olvy {

SqliteStatement::SqliteStatement(const SqliteDatabase& database, const char* sql, Lifetime lifetime)
    : m_database(&database)
{
    const unsigned flags = lifetime == Lifetime::Persistent ? SQLITE_PREPARE_PERSISTENT : 0;
    const int code = database.isOpen() ? sqlite3_prepare_v3(database.handle(), sql, -1, flags, &m_statement, nullptr)
                                       : SQLITE_MISUSE;
    if (code != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        // On a closed connection nothing is reported; the statement is merely marked failed, and
        // step() and run() return false.
        if (database.isOpen())
            fail(code, sql);
        m_failed = true;
    }
}

// The temporary UTF-8 bytes last until the delegated constructor returns, which is enough because
// SQLite keeps its own copy of the SQL.
SqliteStatement::SqliteStatement(const SqliteDatabase& database, const QString& sql, Lifetime lifetime)
    : SqliteStatement(database, sql.toUtf8().constData(), lifetime)
{
}

SqliteStatement::~SqliteStatement()
{
    release();
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
{
    *this = std::move(other);
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        // The statement held so far is finalized first, or it would leak when the pointer is
        // overwritten.
        release();
        m_database = std::exchange(other.m_database, nullptr);
        m_statement = std::exchange(other.m_statement, nullptr);
        m_failed = std::exchange(other.m_failed, false);
        m_reported = std::exchange(other.m_reported, false);
        m_started = std::exchange(other.m_started, false);
    }
    return *this;
}

void SqliteStatement::release()
{
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
}

QString SqliteStatement::errorMessage() const
{
    return m_database ? m_database->errorMessage() : QString();
}

void SqliteStatement::fail(int code, const char* what)
{
    m_failed = true;
    // reset() leaves m_reported set, so a statement reused in a loop reports only its first
    // failure.
    if (m_reported || !m_database)
        return;
    m_reported = true;
    // After a failed prepare there is no statement to ask, and `what` is the SQL itself. Otherwise
    // the two are joined, as in "step (DELETE FROM t)".
    const char* sql = m_statement ? sqlite3_sql(m_statement) : nullptr;
    m_database->report(code, sql ? QStringLiteral("%1 (%2)").arg(QString::fromUtf8(what), QString::fromUtf8(sql).simplified())
                                 : QString::fromUtf8(what).simplified());
}

// Positions count from 1, as SQLite numbers its parameters.
void SqliteStatement::bind(int position, const SqliteValue& value)
{
    if (!m_statement)
        return;
    int code = SQLITE_OK;
    if (const auto* number = std::get_if<qint64>(&value)) {
        code = sqlite3_bind_int64(m_statement, position, *number);
    } else if (const auto* real = std::get_if<double>(&value)) {
        code = sqlite3_bind_double(m_statement, position, *real);
    } else if (const auto* text = std::get_if<QString>(&value)) {
        const QByteArray utf8 = text->toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which are gone at the end of this branch.
        // A null QString is bound as empty text, not as NULL.
        code = sqlite3_bind_text64(m_statement, position, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    } else {
        code = sqlite3_bind_null(m_statement, position);
    }
    if (code != SQLITE_OK)
        fail(code, "bind");
}

bool SqliteStatement::step()
{
    // A statement whose prepare or bind failed runs no further: its rows would be wrong.
    if (!m_statement || m_failed)
        return false;
    // The clock starts at the first step only, so the limit covers the whole run, including time
    // the caller spends between rows. The deadline belongs to the connection: starting another
    // statement on it moves the deadline for this one too.
    if (!m_started) {
        m_started = true;
        m_database->startStepClock();
    }
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    // The end of the rows and an error both return false; m_failed tells them apart.
    if (code != SQLITE_DONE)
        fail(code, "step");
    return false;
}

bool SqliteStatement::run()
{
    while (step()) {
    }
    // Read before reset(), which clears m_failed.
    const bool ok = isValid() && !m_failed;
    reset();
    return ok;
}

void SqliteStatement::reset()
{
    m_started = false;
    if (!m_statement)
        return;
    // The returned code is ignored because it only repeats the error of the last step, which
    // step() has already handled.
    sqlite3_reset(m_statement);
    // A reset alone keeps the old bindings. Clearing them makes a parameter left unbound next time
    // NULL instead of the previous run's value.
    sqlite3_clear_bindings(m_statement);
    // Reached only with a prepared statement, so one whose prepare failed stays failed for good.
    m_failed = false;
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 SqliteStatement::integer(int column) const
{
    // NULL reads as 0 here; isNull() tells the two apart.
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    // The text is fetched before its length, so that the byte count is that of the UTF-8 form. The
    // bytes are copied into the QString because SQLite's pointer does not outlast the next step or
    // reset.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column)) : QString();
}

SqliteValue SqliteStatement::value(int column) const
{
    // The type is asked first, since reading a column may convert it and its type is undefined
    // after that. Blobs take the default branch and are read as UTF-8 text.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER: return integer(column);
    case SQLITE_FLOAT: return real(column);
    case SQLITE_NULL: return std::monostate();
    default: return text(column);
    }
}

} // namespace olvy
