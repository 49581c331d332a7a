#pragma once

#include "data/CatalogueSchema.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace olvy::catalog {

// Inserts rows into one table with one prepared statement, for a fixed list of columns.
class TableInserter {
public:
    TableInserter(const SqliteDatabase& database, const TableInfo& table, const QStringList& columns);

    bool isValid() const { return m_statement.isValid(); }
    // The rowid of the new row, or 0 when SQLite refused it (`error` says why).
    qint64 insert(const std::vector<SqliteValue>& values, QString* error);

private:
    const SqliteDatabase& m_database;
    SqliteStatement m_statement;
};

// Writes a catalogue file: the schema into a temporary file beside the destination, the rows
// in one transaction, then the update time, the search texts the rows left empty
// (SearchTexts), the app's search index (built last, since it names rows by rowid) and the
// computed recommendations (ComputedRecommendations), and
// finally renames the temporary file over the destination. Until finish() succeeds the destination is untouched,
// and a writer destroyed before that removes its temporary file.
class CatalogueWriter {
public:
    explicit CatalogueWriter(const QString& destination);
    ~CatalogueWriter();
    CatalogueWriter(const CatalogueWriter&) = delete;
    CatalogueWriter& operator=(const CatalogueWriter&) = delete;

    bool open(QString* error);
    const SqliteDatabase& database() const { return m_database; }

    // An inserter for `table` with `columns`; owned by the writer.
    TableInserter& inserter(const QString& table, const QStringList& columns);

    // `lastUpdate` is seconds since 1970-01-01 00:00 UTC.
    bool finish(double lastUpdate, QString* error);

private:
    void discard();

    QString m_destination;
    QString m_temporaryPath;
    SqliteDatabase m_database{QStringLiteral("catalogue writer")};
    std::vector<std::unique_ptr<TableInserter>> m_inserters;
    bool m_finished = false;
};

} // namespace olvy::catalog
