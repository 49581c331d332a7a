#pragma once

#include <QString>

#include <variant>

struct sqlite3_stmt;

namespace olvy {

class SqliteDatabase;

// One value of a cell: NULL, a whole number, a real number or a text.
using SqliteValue = std::variant<std::monostate, qint64, double, QString>;

// A prepared statement, finalised on destruction. A failed prepare, bind or step is reported
// through the connection once for the statement (the first failure; later ones of the same
// statement stay quiet) and remembered: step() tells the end of the rows (false, not failed())
// from an error (false and failed()).
class SqliteStatement {
public:
    // Persistent statements are kept for many runs (SQLite then places them apart from its
    // short-lived lookaside memory).
    enum class Lifetime { OneUse, Persistent };

    SqliteStatement() = default;  // holds nothing; every call fails quietly
    SqliteStatement(const SqliteDatabase& database, const char* sql, Lifetime lifetime = Lifetime::OneUse);
    SqliteStatement(const SqliteDatabase& database, const QString& sql, Lifetime lifetime = Lifetime::OneUse);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool isValid() const { return m_statement != nullptr; }
    // True once a prepare, bind or step has failed, until reset().
    bool failed() const { return m_failed; }
    QString errorMessage() const;

    void bind(int position, const SqliteValue& value);
    // True while a row is available; false at the end of the rows or on an error (see failed()).
    bool step();
    // Steps a statement that returns no rows; true when it ran to completion.
    bool run();
    // Makes the statement ready to run again, its parameters cleared.
    void reset();

    int columnCount() const;
    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    SqliteValue value(int column) const;
    sqlite3_stmt* handle() const { return m_statement; }

private:
    void fail(int code, const char* what);
    void release();

    const SqliteDatabase* m_database = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    bool m_failed = false;
    bool m_reported = false;
    bool m_started = false;
};

} // namespace olvy
