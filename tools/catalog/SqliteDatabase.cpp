/*
 * Wraps SQLite's connection and prepared statements in two classes that release their handles on
 * destruction. A statement is prepared in its constructor, then bound, stepped and read column by
 * column; run and reset make it ready for another round. It borrows the connection's handle for
 * its error messages, so the database must stay open while these are asked for.
 */
#include "SqliteDatabase.h"

#include <QFile>

#include <sqlite3.h>

namespace olvy::catalog {

SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::open(const QString& path, Mode mode, QString* error)
{
    // Lets an object be opened again without leaking its earlier connection.
    close();
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // SQLite may hand out a handle even when opening fails. The message is read from it first,
    // then it is closed.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_handle, flags, nullptr) != SQLITE_OK) {
        *error = errorMessage();
        close();
        return false;
    }
    return true;
}

void SqliteDatabase::close()
{
    if (m_handle)
        sqlite3_close_v2(m_handle);
    m_handle = nullptr;
}

bool SqliteDatabase::exec(const char* sql, QString* error)
{
    char* message = nullptr;
    if (sqlite3_exec(m_handle, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(message ? message : sqlite3_errmsg(m_handle));
    sqlite3_free(message);
    return false;
}

QString SqliteDatabase::errorMessage() const
{
    // A failed open leaves no handle only when SQLite could not allocate one.
    return m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QStringLiteral("out of memory");
}

SqliteStatement::SqliteStatement(sqlite3* database, const char* sql)
    : m_database(database)
{
    // A failed prepare leaves a null statement: bind and reset then do nothing, and step and run
    // return false.
    if (sqlite3_prepare_v2(database, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_failed = true;
    }
}

SqliteStatement::SqliteStatement(sqlite3* database, const QString& sql)
    : SqliteStatement(database, sql.toUtf8().constData())
{
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

QString SqliteStatement::errorMessage() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_database));
}

// Positions count from 1, as in SQLite. An empty variant binds NULL.
void SqliteStatement::bind(int position, const Value& value)
{
    if (!m_statement)
        return;
    if (const auto* number = std::get_if<qint64>(&value)) {
        sqlite3_bind_int64(m_statement, position, *number);
    } else if (const auto* real = std::get_if<double>(&value)) {
        sqlite3_bind_double(m_statement, position, *real);
    } else if (const auto* text = std::get_if<QString>(&value)) {
        const QByteArray utf8 = text->toUtf8();
        // SQLite must copy the text, since `utf8` ends with this block.
        sqlite3_bind_text(m_statement, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(m_statement, position);
    }
}

// False means either the end of the rows or an error; m_failed tells them apart.
bool SqliteStatement::step()
{
    if (!m_statement)
        return false;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    m_failed = rc != SQLITE_DONE;
    return false;
}

bool SqliteStatement::run()
{
    while (step()) {
    }
    // Saved first because reset clears m_failed.
    const bool ok = !m_failed;
    reset();
    return ok;
}

void SqliteStatement::reset()
{
    if (!m_statement)
        return;
    sqlite3_reset(m_statement);
    // Without this, values from the last round would stay bound in the next.
    sqlite3_clear_bindings(m_statement);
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
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    // The text is fetched before its byte count, because fetching may convert the value.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column)) : QString();
}

Value SqliteStatement::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER: return integer(column);
    case SQLITE_FLOAT: return real(column);
    case SQLITE_NULL: return std::monostate();
    default: return text(column);
    }
}

} // namespace olvy::catalog
