#pragma once

#include "data/Statement.h"
#include "platform/foundation/NotificationCenter.h"

#include <QList>

#include <optional>

namespace olvy {

// The role every query manager takes. A manager is its class's group of statement slots:
// it drops them on the shutdown notice and when any instance of its class is destroyed.
class DataManager {
public:
    virtual ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    void closeStatements() { m_statements.closeAll(); }
    int preparedStatementCount() const { return m_statements.preparedCount(); }

protected:
    explicit DataManager(StatementGroup& statements);

    // Runs `sql` in `slot`: `bind(run)` binds the parameters, `map(statement)` builds a record per row.
    template <class Bind, class Map>
    static auto collect(StatementSlot& slot, const char* sql, Bind bind, Map map)
    {
        StatementRun run(slot, sql);
        bind(run);
        QList<decltype(map(run.statement()))> records;
        while (run.step())
            records.append(map(run.statement()));
        return records;
    }

    // As collect, for a lookup: the record of the last row, or none.
    template <class Bind, class Map>
    static auto lookup(StatementSlot& slot, const char* sql, Bind bind, Map map)
    {
        StatementRun run(slot, sql);
        bind(run);
        std::optional<decltype(map(run.statement()))> record;
        while (run.step())
            record = map(run.statement());
        return record;
    }

private:
    StatementGroup& m_statements;
    NotificationCenter::Token m_observer;
};

// A manager of a link table, which can also empty it.
class LinkManager : public DataManager {
public:
    virtual void deleteAll() = 0;

protected:
    using DataManager::DataManager;
};

// Binds nothing, for statements without parameters.
inline void noParameters(StatementRun&) {}

} // namespace olvy
