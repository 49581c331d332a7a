#pragma once

#include "platform/sqlite/SqliteStatement.h"

#include <QString>

#include <memory>
#include <vector>

namespace olvy::insights {

// One cell or parameter: NULL, a whole number, a real number or a text (as SQLite keeps them).
using SqlValue = SqliteValue;
using SqlRow = std::vector<SqlValue>;

// One connection to the insights database, SQLite or PostgreSQL. Statements are written once for
// both: parameters are ?1, ?2, … (rewritten to $1, $2, … for PostgreSQL), and only syntax both
// engines share is used (INSERT … ON CONFLICT, COUNT(DISTINCT …), CASE). Use from one thread at a
// time.
class SqlConnection {
public:
    enum class Engine { Sqlite, Postgres };

    virtual ~SqlConnection() = default;

    // A SQLite file for a path, PostgreSQL for a "postgresql://" or "postgres://" address. Null,
    // with the reason in `error`, when it cannot be opened.
    static std::unique_ptr<SqlConnection> open(const QString& database, QString* error);

    virtual Engine engine() const = 0;
    // Runs one or more statements without parameters or rows.
    virtual bool exec(const QString& sql) = 0;
    // Runs one statement with `parameters`; its rows are appended to `rows` when given, and the
    // number of rows it changed is stored in `changed` when given.
    virtual bool query(const QString& sql, const std::vector<SqlValue>& parameters, std::vector<SqlRow>* rows = nullptr,
                       qint64* changed = nullptr) = 0;
    // Why the last statement failed.
    virtual QString lastError() const = 0;

    // The rows of `sql`, or nothing (an empty list) when it failed.
    std::vector<SqlRow> rows(const QString& sql, const std::vector<SqlValue>& parameters = {});
    // Runs `work` in one transaction: committed when it returns true, rolled back otherwise.
    template <typename Work> bool inTransaction(Work work)
    {
        if (!exec(QStringLiteral("BEGIN")))
            return false;
        if (work() && exec(QStringLiteral("COMMIT")))
            return true;
        exec(QStringLiteral("ROLLBACK"));
        return false;
    }
};

// A cell as a whole number (0 for NULL; a text or real number converted).
qint64 integerOf(const SqlValue& value);
// A cell as text (empty for NULL).
QString textOf(const SqlValue& value);

} // namespace olvy::insights
