#include "ReadOnlyConnection.h"

#include "data/DatabaseHelper.h"
#include "data/Statement.h"

#include <sqlite3.h>

namespace olvy {

ReadOnlyConnection::ReadOnlyConnection()
    : m_database(QStringLiteral("catalogue reader"))
{
}

ReadOnlyConnection::~ReadOnlyConnection()
{
    close();
}

void ReadOnlyConnection::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_interruptible = nullptr;
    }
    m_database.close();
}

bool ReadOnlyConnection::openCurrent()
{
    if (isCurrent())
        return true;
    close();
    DatabaseHelper& helper = DatabaseHelper::sharedInstance();
    // Read before opening: a replacement in between makes the connection stale, never wrongly current.
    m_generation = helper.generation();
    // Opening waits for the shared connection's lock (it may make the working file), so it
    // runs outside m_mutex: interrupt() never waits behind it.
    if (!helper.openReader(m_database))
        return false;
    std::lock_guard lock(m_mutex);
    m_interruptible = m_database.handle();
    return true;
}

bool ReadOnlyConnection::isCurrent() const
{
    return m_database.isOpen() && m_generation == DatabaseHelper::sharedInstance().generation();
}

void ReadOnlyConnection::interrupt()
{
    std::lock_guard lock(m_mutex);
    if (m_interruptible)
        sqlite3_interrupt(m_interruptible);
}

ReadOnlyConnection::Use::Use(ReadOnlyConnection& connection)
    : m_previous(StatementRun::useConnectionOnThisThread(connection.m_database.isOpen() ? &connection.m_database : nullptr))
{
}

ReadOnlyConnection::Use::~Use()
{
    StatementRun::useConnectionOnThisThread(m_previous);
}

} // namespace olvy
