/*
 * Reads the catalogue's update date through one statement slot that all instances share.
 */
#include "DataUpdateManager.h"

#include "data/Columns.h"

namespace olvy {

namespace {
StatementGroup statements;
StatementSlot lastUpdateSlot(statements);
}

DataUpdateManager::DataUpdateManager()
    : DataManager(statements)
{
}

OptionalDate DataUpdateManager::lastUpdateDate()
{
    StatementRun run(lastUpdateSlot, "select * from data_update");
    if (!run.step())
        return std::nullopt;
    // Read by position under "select *", so the date must stay the first column.
    return columnDate(run.statement(), 0);
}

} // namespace olvy
