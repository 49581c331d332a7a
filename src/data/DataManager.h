#pragma once

#include "data/DatabaseHelper.h"
#include "data/SearchIndex.h"
#include "data/TextFolding.h"
#include "data/Statement.h"
#include "platform/foundation/NotificationCenter.h"

#include <QList>

#include <optional>

namespace olvy {

// Binds nothing, for statements without parameters.
inline void noParameters(StatementRun&) {}

// Binds one identifier, or one text, as parameter 1.
inline auto bindIdentifier(qint64 identifier)
{
    return [identifier](StatementRun& run) { run.bind(1, identifier); };
}
inline auto bindText(QString text)
{
    return [text = std::move(text)](StatementRun& run) { run.bind(1, text); };
}

// Binds identifiers as parameters 1, 2, ... in the order given.
template <class... Identifiers>
auto bindIdentifiers(Identifiers... identifiers)
{
    return [=](StatementRun& run) {
        int position = 0;
        (run.bind(++position, qint64(identifiers)), ...);
    };
}

// The LIKE pattern that finds `term` anywhere: one "%" before and after it.
inline QString containing(const QString& term)
{
    return QLatin1Char('%') + term + QLatin1Char('%');
}

// The pattern of a term search: the term folded as the searched text is, anywhere in it.
inline QString searchPattern(const QString& term)
{
    return containing(TextFolding::fold(term));
}

// A term search: its plain statement, and the same statement narrowed by a search index
// (parameter 2 is the index query). A null slot runs the statement for one call only.
struct TermSearch {
    StatementSlot* plainSlot;
    const char* plainSql;
    StatementSlot* indexedSlot;
    const char* indexedSql;
    const char* indexedColumn;  // the index column to search, or null for the only one
};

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
        return collectRows(run, bind, map);
    }

    // As collect, with a statement prepared for this one call and finalised after it.
    template <class Bind, class Map>
    static auto collectOnce(const char* sql, Bind bind, Map map)
    {
        StatementRun run(sql);
        return collectRows(run, bind, map);
    }

    // The search index query for the LIKE `pattern` in `column` (null: the only one), when the
    // catalogue has an index that matches its rows and the pattern can use it.
    static std::optional<QString> indexMatch(const QString& pattern, const char* column)
    {
        if (!DatabaseHelper::sharedInstance().searchIndexIsCurrent())
            return std::nullopt;
        return SearchIndex::matchExpression(pattern, column);
    }

    // Runs `search` with the LIKE `pattern` as parameter 1: through the index when the catalogue
    // has one that matches its rows and the pattern can use it, else plainly. Both give the same
    // rows in the same order.
    // `bindMore(run)` binds the parameters after those two, when the search has any.
    template <class Map, class BindMore = decltype(&noParameters)>
    static auto collectSearch(const TermSearch& search, const QString& pattern, Map map, BindMore bindMore = &noParameters)
    {
        if (const std::optional<QString> match = indexMatch(pattern, search.indexedColumn)) {
            StatementRun run(search.indexedSlot, search.indexedSql);
            if (run.isPrepared()) {
                auto bind = [&](StatementRun& r) {
                    r.bind(1, pattern);
                    r.bind(2, *match);
                    bindMore(r);
                };
                return collectRows(run, bind, map);
            }
        }
        StatementRun run(search.plainSlot, search.plainSql);
        auto bind = [&](StatementRun& r) {
            r.bind(1, pattern);
            bindMore(r);
        };
        return collectRows(run, bind, map);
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
    template <class Bind, class Map>
    static auto collectRows(StatementRun& run, Bind& bind, Map& map)
    {
        bind(run);
        QList<decltype(map(run.statement()))> records;
        while (run.step())
            records.append(map(run.statement()));
        return records;
    }

    StatementGroup& m_statements;
    NotificationCenter::Token m_observer;
};

// A manager of a link table, which can also empty it.
class LinkManager : public DataManager {
public:
    virtual void deleteAll() = 0;

protected:
    using DataManager::DataManager;

    // Steps the delete statement once; its result is not examined.
    static void deleteRows(StatementSlot& slot, const char* sql)
    {
        StatementRun run(slot, sql);
        run.step();
    }
};

} // namespace olvy
