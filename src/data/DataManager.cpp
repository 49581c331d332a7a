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
    m_statements.closeAll();
}

} // namespace olvy
