/*
 * Owns one SQLite handle, which is null whenever the connection is closed. exec() runs SQL
 * directly, while prepared statements borrow the handle; both send their failures to report(),
 * which decides on logging and on calling the damage handler. Both also start the step clock
 * before running, and SQLite calls progress() during the work to compare the time with that
 * deadline.
 */
#include "platform/sqlite/SqliteDatabase.h"

#include "platform/foundation/SystemLog.h"

#include <QFile>

#include <sqlite3.h>

#include <chrono>

namespace olvy {

namespace {

// The steady clock is used so that a change of the system time can neither shorten nor stretch a
// time limit.
qint64 nowMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int openFlags(SqliteDatabase::Mode mode)
{
    switch (mode) {
    case SqliteDatabase::Mode::ReadOnly: return SQLITE_OPEN_READONLY;
    case SqliteDatabase::Mode::ReadWrite: return SQLITE_OPEN_READWRITE;
    case SqliteDatabase::Mode::Create: break;
    }
    return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
}

// Opcodes between two looks at the clock: a few microseconds of work.
constexpr int kProgressOpcodes = 1000;

} // namespace

SqliteDatabase::SqliteDatabase(QString label, Reporting reporting)
    : m_label(std::move(label))
    , m_reporting(reporting)
{
}

SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::open(const QString& path, Mode mode, QString* error)
{
    close();
    const int code = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_handle,
                                     openFlags(mode) | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (code == SQLITE_OK) {
        // Makes later calls return detailed codes, which is why report() masks them before
        // comparing.
        sqlite3_extended_result_codes(m_handle, 1);
        // The progress handler belongs to the handle, so a limit chosen before opening, or on an
        // earlier handle, has to be installed again.
        if (m_stepTimeLimit > 0)
            setStepTimeLimit(m_stepTimeLimit);
        return true;
    }
    // SQLite usually hands out a handle even when opening fails. It carries the reason, so the
    // message is read before close() frees it.
    if (error)
        *error = errorMessage();
    close();
    return false;
}

void SqliteDatabase::close()
{
    // Accepts null, so closing twice is harmless. With statements still unfinalized, SQLite keeps
    // the connection alive until the last of them is finalized.
    sqlite3_close_v2(m_handle);
    m_handle = nullptr;
}

bool SqliteDatabase::inTransaction() const
{
    return m_handle && !sqlite3_get_autocommit(m_handle);
}

bool SqliteDatabase::exec(const char* sql, QString* error)
{
    char* message = nullptr;
    // One deadline covers the whole text, however many statements it holds.
    startStepClock();
    const int code = sqlite3_exec(m_handle, sql, nullptr, nullptr, &message);
    if (code == SQLITE_OK)
        return true;
    const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(code));
    sqlite3_free(message);
    if (error)
        *error = text;
    report(code, QString::fromUtf8(sql).simplified());
    return false;
}

QString SqliteDatabase::errorMessage() const
{
    return m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QStringLiteral("out of memory");
}

qint64 SqliteDatabase::changes() const
{
    return sqlite3_changes64(m_handle);
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_handle);
}

void SqliteDatabase::setStepTimeLimit(int milliseconds)
{
    m_stepTimeLimit = milliseconds;
    // Zero opcodes and a null callback remove the handler. SQLite keeps the `this` pointer, so the
    // object must stay in place while the connection is open.
    if (m_handle)
        sqlite3_progress_handler(m_handle, milliseconds > 0 ? kProgressOpcodes : 0, milliseconds > 0 ? &progress : nullptr, this);
}

void SqliteDatabase::setBusyTimeout(int milliseconds)
{
    // Needs an open connection. The value is not remembered here, so it has to be set again after
    // each open().
    sqlite3_busy_timeout(m_handle, milliseconds);
}

void SqliteDatabase::startStepClock() const
{
    m_stepDeadline = nowMilliseconds() + m_stepTimeLimit;
}

int SqliteDatabase::progress(void* self)
{
    const auto* database = static_cast<const SqliteDatabase*>(self);
    // Nonzero interrupts the statement. With a limit of 2000 ms started at 50000, the deadline is
    // 52000: work goes on at 52000 and stops at the first look after it.
    return nowMilliseconds() > database->m_stepDeadline ? 1 : 0;
}

void SqliteDatabase::report(int code, const QString& what) const
{
    // The connection's message describes its latest error only, so it is used when that is still
    // this one; otherwise the general text for the code stands in.
    const QString message = m_handle && sqlite3_errcode(m_handle) == code ? errorMessage() : QString::fromUtf8(sqlite3_errstr(code));
    // The same failure again and again (a full disk under every write) is told once.
    const QString line = QStringLiteral("%1: %2: %3").arg(m_label, message, what);
    if (m_reporting == Reporting::Log && line != m_lastReport)
        SystemLog::write(line);
    m_lastReport = line;
    // The low byte is the primary code: SQLITE_CORRUPT_VTAB, 267, becomes 11, SQLITE_CORRUPT. The
    // damage handler runs for silent connections and repeated failures too.
    const int primary = code & 0xff;
    if ((primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) && m_damageHandler)
        m_damageHandler(message);
}

} // namespace olvy
