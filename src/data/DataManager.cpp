#include "DataManager.h"

#include "data/DatabaseHelper.h"

namespace olvy {

DataManager::DataManager(StatementGroup& statements)
    : m_statements(statements)
{
    // The handler reaches only the class's static group, never this instance, so a notice
    // racing with the destruction of this instance is harmless.
    m_observer = NotificationCenter::defaultCenter().addObserver(kDatabaseShutdownNotification,
                                                                 [&statements] { statements.closeAll(); });
}

DataManager::~DataManager()
{
    NotificationCenter::defaultCenter().removeObserver(m_observer);
    // A manager on a thread with a connection of its own never used its class's slots: the
    // statements prepared there for the shared connection stay.
    if (!StatementRun::hasConnectionOnThisThread())
        m_statements.closeAll();
}

} // namespace olvy
