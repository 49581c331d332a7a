/*
 * Answers two single-row questions about the catalogue, each through its own slot in one static
 * group that the base class closes.
 */
#include "DataUpdateManager.h"

#include "data/Columns.h"

namespace olvy {

namespace {
StatementGroup statements;
StatementSlot lastUpdateSlot(statements);
StatementSlot fragranceCountSlot(statements);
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
    // Read by position, so the date must stay the first column.
    return columnDate(run.statement(), 0);
}

std::optional<qint64> DataUpdateManager::fragranceCount()
{
    StatementRun run(fragranceCountSlot, "select count(*) from fragrance");
    // A count gives a row even for an empty table, so no fragrances reads as 0, not as nothing.
    if (!run.step())
        return std::nullopt;
    return columnInteger(run.statement(), 0);
}

} // namespace olvy
