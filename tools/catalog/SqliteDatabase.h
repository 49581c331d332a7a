#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace olvy::catalog {

// One value of a catalogue cell: NULL, a whole number, a real number or a text.
using Value = std::variant<std::monostate, qint64, double, QString>;

// An SQLite connection owned by the tools (the app's own connection is DatabaseHelper's).
class SqliteDatabase {
public:
    enum class Mode { ReadOnly, Create };

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    bool open(const QString& path, Mode mode, QString* error);
    void close();
    bool exec(const char* sql, QString* error);
    sqlite3* handle() const { return m_handle; }
    QString errorMessage() const;

private:
    sqlite3* m_handle = nullptr;
};

// A prepared statement, finalised on destruction.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* database, const char* sql);
    SqliteStatement(sqlite3* database, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool isValid() const { return m_statement != nullptr; }
    QString errorMessage() const;

    void bind(int position, const Value& value);
    // True while a row is available; false at the end or on an error (see failed()).
    bool step();
    // Steps a statement that returns no rows; true when it ran to completion.
    bool run();
    bool failed() const { return m_failed; }
    void reset();

    int columnCount() const;
    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    Value value(int column) const;

private:
    sqlite3* m_database;
    sqlite3_stmt* m_statement = nullptr;
    bool m_failed = false;
};

} // namespace olvy::catalog
