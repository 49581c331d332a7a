/*
 * Keeps prepared statements in slots for reuse and runs queries through them. A StatementRun locks
 * the shared connection, prepares its slot's statement if the slot is empty or holds other SQL,
 * and resets it when the run ends. A thread that has set its own connection bypasses both the lock
 * and the shared slots.
 */
#include "Statement.h"

#include "data/DatabaseHelper.h"

#include <utility>

namespace olvy {

// The group keeps a bare pointer, so the slot must still exist whenever the group closes or counts
// its slots.
StatementSlot::StatementSlot(StatementGroup& group)
{
    group.m_slots.push_back(this);
}

StatementSlot::StatementSlot() = default;

StatementSlot::~StatementSlot()
{
    finalize();
}

// Clearing the text makes it null, which is the mark by which the next run knows it has to
// prepare.
void StatementSlot::finalize()
{
    m_statement = SqliteStatement();
    m_sql.clear();
}

void StatementGroup::closeAll()
{
    std::lock_guard lock(DatabaseHelper::sharedInstance().mutex());
    for (StatementSlot* slot : m_slots)
        slot->finalize();
}

// A slot whose statement failed to prepare holds its text but no valid statement, so it is not
// counted.
int StatementGroup::preparedCount() const
{
    std::lock_guard lock(DatabaseHelper::sharedInstance().mutex());
    int count = 0;
    for (const StatementSlot* slot : m_slots)
        count += slot->isEmpty() ? 0 : 1;
    return count;
}

StatementRun::StatementRun(StatementSlot& slot, const char* sql)
    : StatementRun(&slot, sql)
{
}

namespace {
thread_local SqliteDatabase* connectionOfThisThread = nullptr;

std::unique_lock<std::recursive_mutex> sharedLockUnlessOwnConnection()
{
    // An empty lock owns no mutex, so its destruction unlocks nothing.
    if (connectionOfThisThread)
        return {};
    return std::unique_lock(DatabaseHelper::sharedInstance().mutex());
}
} // namespace

SqliteDatabase* StatementRun::useConnectionOnThisThread(SqliteDatabase* connection)
{
    // Handing back the previous connection lets a caller restore it afterwards, so such uses can
    // be nested.
    return std::exchange(connectionOfThisThread, connection);
}

bool StatementRun::hasConnectionOnThisThread()
{
    return connectionOfThisThread != nullptr;
}

// The lock is the first member and so is taken before any slot is touched. A slot passed in is
// ignored on a thread with its own connection, because its statement belongs to the shared one.
StatementRun::StatementRun(StatementSlot* slot, const char* sql)
    : m_lock(sharedLockUnlessOwnConnection())
    , m_slot(slot && !connectionOfThisThread ? *slot : m_ownSlot)
{
    // The SQL is compared by content. A French query following a Dutch one in the same slot
    // empties it and prepares anew; the same query again returns below and reuses the statement.
    if (m_slot.m_sql != sql)
        m_slot.finalize();
    if (!m_slot.m_sql.isNull())
        return;
    SqliteDatabase* database = connectionOfThisThread ? connectionOfThisThread : DatabaseHelper::sharedInstance().connection();
    // Without a connection nothing is tried, and the next run tries again.
    if (database) {
        const auto lifetime = &m_slot != &m_ownSlot ? SqliteStatement::Lifetime::Persistent : SqliteStatement::Lifetime::OneUse;
        m_slot.m_statement = SqliteStatement(*database, sql, lifetime);
        m_slot.m_sql = sql;
    }
}

StatementRun::StatementRun(const char* sql)
    : StatementRun(nullptr, sql)
{
}

StatementRun::~StatementRun()
{
    // This runs before the members are destroyed, so the statement is reset while the lock is
    // still held.
    m_slot.m_statement.reset();
}

void StatementRun::bind(int position, qint64 identifier)
{
    m_slot.m_statement.bind(position, qint64(int(identifier)));
}

void StatementRun::bind(int position, const QString& text)
{
    m_slot.m_statement.bind(position, text);
}

bool StatementRun::step()
{
    return m_slot.m_statement.step();
}

} // namespace olvy
