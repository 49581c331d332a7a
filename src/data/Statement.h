#pragma once

#include "platform/sqlite/SqliteStatement.h"

#include <QByteArray>
#include <QString>

#include <mutex>

namespace olvy {

class StatementGroup;

// A process-wide slot holding one prepared statement, or nothing.
// Slots are static objects of the manager's source file and belong to its class's group.
// A statement that failed to prepare stays in its slot, failed, until the slot is emptied
// (the connection closes or is replaced), so its error is reported once, not at every run.
class StatementSlot {
public:
    explicit StatementSlot(StatementGroup& group);
    StatementSlot();  // a slot outside any group
    ~StatementSlot();
    StatementSlot(const StatementSlot&) = delete;
    StatementSlot& operator=(const StatementSlot&) = delete;

    bool isEmpty() const { return !m_statement.isValid(); }
    void finalize();

private:
    friend class StatementRun;
    SqliteStatement m_statement;
    // The text the statement was prepared from: a run with another text prepares again,
    // so a slot whose query depends on the language always holds the query asked for.
    QByteArray m_sql;
};

// The slots of one manager class. closeAll() is that class's closeStatements().
class StatementGroup {
public:
    void closeAll();
    int preparedCount() const;

private:
    friend class StatementSlot;
    std::vector<StatementSlot*> m_slots;
};

// One use of a slot, held for the whole query: takes the connection lock, prepares the
// statement on first use, binds by position, steps, and resets on destruction. On a thread
// with a connection of its own, the run prepares on that one, for itself, and takes no lock.
class StatementRun {
public:
    StatementRun(StatementSlot& slot, const char* sql);
    // A statement that lives for this one run only, finalised when the run ends.
    explicit StatementRun(const char* sql);
    // In `slot`, or for this one run when `slot` is null.
    StatementRun(StatementSlot* slot, const char* sql);
    ~StatementRun();
    StatementRun(const StatementRun&) = delete;
    StatementRun& operator=(const StatementRun&) = delete;

    // Identifiers are bound as 32-bit integers.
    void bind(int position, qint64 identifier);
    // Text is bound as UTF-8, kept alive until the statement is reset.
    void bind(int position, const QString& text);

    // True while a row is available; false at the end of the rows or after an error, which
    // the statement has reported (failed() tells which).
    bool step();
    bool failed() const { return m_slot.m_statement.failed(); }
    // False when the statement failed to prepare (for instance, a table is missing).
    bool isPrepared() const { return m_slot.m_statement.isValid(); }
    sqlite3_stmt* statement() const { return m_slot.m_statement.handle(); }

    // Makes the runs on this thread use `connection` (null: the shared one again), each
    // prepared for its one run and without the shared lock; returns the previous one.
    // ReadOnlyConnection::Use is its one caller.
    static SqliteDatabase* useConnectionOnThisThread(SqliteDatabase* connection);
    // Whether this thread's runs use a connection of their own rather than the shared slots.
    static bool hasConnectionOnThisThread();

private:
    std::unique_lock<std::recursive_mutex> m_lock;
    StatementSlot m_ownSlot;  // destroyed, and so finalised, while the lock is still held
    StatementSlot& m_slot;
};

} // namespace olvy
