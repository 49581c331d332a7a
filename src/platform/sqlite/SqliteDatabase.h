#pragma once

#include <QString>

#include <functional>

struct sqlite3;

namespace olvy {

// One SQLite connection, closed on destruction. Every error of the connection and of its
// statements goes through report(): one log line with the connection's label and SQLite's
// message, and, when SQLite says the file is damaged (SQLITE_CORRUPT, SQLITE_NOTADB), a call
// of the damage handler, so the owner of the file can heal it.
class SqliteDatabase {
public:
    enum class Mode { ReadOnly, ReadWrite, Create };
    // Silent connections examine files whose errors are an expected answer (a candidate being
    // validated, a file being checked): their failures are only returned, never logged.
    enum class Reporting { Log, Silent };
    using DamageHandler = std::function<void(const QString& message)>;

    // `label` starts every log line of this connection ("analytics outbox: ...").
    explicit SqliteDatabase(QString label, Reporting reporting = Reporting::Log);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens `path`; on failure the connection stays closed and, when `error` is given, the
    // reason is stored there (the caller says what the failure means).
    bool open(const QString& path, Mode mode, QString* error = nullptr);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    sqlite3* handle() const { return m_handle; }
    const QString& label() const { return m_label; }

    // Runs one or more statements that return no rows; a failure is reported (and stored in
    // `error` when given).
    bool exec(const char* sql, QString* error = nullptr);
    QString errorMessage() const;
    // Whether a transaction is open (a failed COMMIT may already have rolled it back).
    bool inTransaction() const;
    qint64 changes() const;
    qint64 lastInsertRowId() const;

    // How long a statement waits for another connection's lock before it fails.
    void setBusyTimeout(int milliseconds);
    void setDamageHandler(DamageHandler handler) { m_damageHandler = std::move(handler); }
    // Stops every statement of the connection once `milliseconds` have passed since it started
    // stepping (it then fails with SQLITE_INTERRUPT); 0 lifts the limit.
    void setStepTimeLimit(int milliseconds);

    // Logs `what` failed with `code` and the connection's message (not again when it is the
    // connection's last line too); calls the damage handler when the code says the file is damaged.
    void report(int code, const QString& what) const;
    // Starts the clock of setStepTimeLimit for one statement run.
    void startStepClock() const;

private:
    static int progress(void* self);

    QString m_label;
    Reporting m_reporting;
    mutable QString m_lastReport;
    sqlite3* m_handle = nullptr;
    DamageHandler m_damageHandler;
    int m_stepTimeLimit = 0;
    mutable qint64 m_stepDeadline = 0;
};

} // namespace olvy
