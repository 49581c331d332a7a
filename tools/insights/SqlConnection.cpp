/*
 * Runs the same SQL on SQLite through the project's wrapper or on PostgreSQL through libpq, and
 * turns the cells of both into SqlValue. SqlConnection::open picks the engine from the address;
 * after that callers use only the base class. Statements go through exec as plain text or through
 * query with bound parameters. When one fails, its message is kept in m_error, which lastError
 * returns, so it should be read right after the failure.
 */
#include "SqlConnection.h"

#include "platform/sqlite/SqliteDatabase.h"

#include <QRegularExpression>

#include <libpq-fe.h>

#include <cmath>

namespace olvy::insights {

namespace {

class SqliteConnection final : public SqlConnection {
public:
    SqliteConnection()
        : m_db(QStringLiteral("insights database"), SqliteDatabase::Reporting::Silent)
    {
    }

    bool open(const QString& path, QString* error)
    {
        if (!m_db.open(path, SqliteDatabase::Mode::Create, error))
            return false;
        // Several collector threads and a report reader share the file.
        m_db.setBusyTimeout(10000);
        // WAL lets readers go on while another connection writes. SQLite keeps foreign_keys per
        // connection and normally off; without it, deleting a user would leave that user's
        // sessions behind despite ON DELETE CASCADE.
        return exec(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON"));
    }

    Engine engine() const override { return Engine::Sqlite; }

    bool exec(const QString& sql) override
    {
        const QByteArray text = sql.toUtf8();
        return m_db.exec(text.constData(), &m_error);
    }

    bool query(const QString& sql, const std::vector<SqlValue>& parameters, std::vector<SqlRow>* rows, qint64* changed) override
    {
        SqliteStatement statement(m_db, sql);
        for (size_t i = 0; i < parameters.size(); ++i)
            statement.bind(int(i) + 1, parameters[i]);
        // The statement is stepped to its end even when the caller wants no rows, since stepping
        // is what runs it.
        while (statement.step()) {
            if (!rows)
                continue;
            SqlRow row;
            for (int column = 0; column < statement.columnCount(); ++column)
                row.push_back(statement.value(column));
            rows->push_back(std::move(row));
        }
        if (statement.failed()) {
            m_error = statement.errorMessage();
            return false;
        }
        if (changed)
            *changed = m_db.changes();
        return true;
    }

    QString lastError() const override { return m_error; }

private:
    SqliteDatabase m_db;
    QString m_error;
};

class PostgresConnection final : public SqlConnection {
public:
    ~PostgresConnection() override
    {
        // PQconnectdb hands back an object even when connecting fails, so a connection refused in
        // open is freed here too.
        if (m_connection)
            PQfinish(m_connection);
    }

    bool open(const QString& url, QString* error)
    {
        m_connection = PQconnectdb(url.toUtf8().constData());
        if (PQstatus(m_connection) != CONNECTION_OK) {
            if (error)
                *error = QString::fromUtf8(PQerrorMessage(m_connection)).trimmed();
            return false;
        }
        // Notices (a table that exists already) are not the operator's business.
        PQsetNoticeProcessor(m_connection, [](void*, const char*) {}, nullptr);
        // Text is converted with toUtf8 and fromUtf8 throughout, so the session must speak UTF-8.
        return exec(QStringLiteral("SET client_encoding = 'UTF8'; SET TIME ZONE 'UTC'"));
    }

    Engine engine() const override { return Engine::Postgres; }

    bool exec(const QString& sql) override
    {
        // PQexec runs several statements in one string as a single transaction unless the text has
        // its own BEGIN, stops at the first failure and returns only the last result.
        PGresult* result = PQexec(m_connection, sql.toUtf8().constData());
        const bool ok = succeeded(result);
        PQclear(result);
        return ok;
    }

    bool query(const QString& sql, const std::vector<SqlValue>& parameters, std::vector<SqlRow>* rows, qint64* changed) override
    {
        // Turns "VALUES (?1, ?2)" into "VALUES ($1, $2)". The pattern knows nothing of quotes, so
        // a question mark followed by a digit must not appear inside a literal.
        static const QRegularExpression placeholder(QStringLiteral("\\?(\\d+)"));
        QString text = sql;
        text.replace(placeholder, QStringLiteral("$\\1"));
        std::vector<QByteArray> values;
        std::vector<const char*> pointers;
        values.reserve(parameters.size());
        for (const SqlValue& parameter : parameters) {
            if (std::holds_alternative<std::monostate>(parameter)) {
                // A null pointer is how libpq takes NULL; an empty text gets a pointer to an empty
                // string and so stays distinct from it.
                values.emplace_back();
                pointers.push_back(nullptr);
                continue;
            }
            values.push_back(textOf(parameter).toUtf8());
            pointers.push_back(values.back().constData());
        }
        // With no types given, the server infers them from the statement. The final 0 asks for
        // results as text, which cell relies on. The pointers refer to bytes held in `values`,
        // which must outlive this call.
        PGresult* result = PQexecParams(m_connection, text.toUtf8().constData(), int(pointers.size()), nullptr,
                                        pointers.data(), nullptr, nullptr, 0);
        const bool ok = succeeded(result);
        if (ok && rows) {
            for (int r = 0; r < PQntuples(result); ++r) {
                SqlRow row;
                for (int c = 0; c < PQnfields(result); ++c)
                    row.push_back(cell(result, r, c));
                rows->push_back(std::move(row));
            }
        }
        // libpq gives the count as text, "3" for three rows, and an empty string for commands that
        // have none, which becomes 0.
        if (ok && changed)
            *changed = QByteArray(PQcmdTuples(result)).toLongLong();
        PQclear(result);
        return ok;
    }

    QString lastError() const override { return m_error; }

private:
    bool succeeded(PGresult* result)
    {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return true;
        // The message belongs to the result, so callers may only PQclear it after this.
        m_error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        return false;
    }

    static SqlValue cell(PGresult* result, int row, int column)
    {
        if (PQgetisnull(result, row, column))
            return {};
        const QString text = QString::fromUtf8(PQgetvalue(result, row, column));
        // int2, int4, int8 and numeric (a SUM of whole numbers) are numbers, float4/8 real ones.
        switch (PQftype(result, column)) {
        case 20:
        case 21:
        case 23:
            return text.toLongLong();
        case 1700:
            // "42" becomes the whole number 42, while "2.50" falls through and becomes a real one.
            if (!text.contains(u'.'))
                return text.toLongLong();
            [[fallthrough]];
        case 700:
        case 701:
            return text.toDouble();
        default:
            return text;
        }
    }

    PGconn* m_connection = nullptr;
    QString m_error;
};

} // namespace

std::unique_ptr<SqlConnection> SqlConnection::open(const QString& database, QString* error)
{
    if (database.startsWith(QLatin1String("postgresql://")) || database.startsWith(QLatin1String("postgres://"))) {
        auto connection = std::make_unique<PostgresConnection>();
        return connection->open(database, error) ? std::move(connection) : nullptr;
    }
    auto connection = std::make_unique<SqliteConnection>();
    return connection->open(database, error) ? std::move(connection) : nullptr;
}

// A statement can fail after some rows have been read, so these are dropped rather than returned
// as a partial answer. An empty list alone does not tell failure from no match.
std::vector<SqlRow> SqlConnection::rows(const QString& sql, const std::vector<SqlValue>& parameters)
{
    std::vector<SqlRow> found;
    if (!query(sql, parameters, &found))
        found.clear();
    return found;
}

// Reals round to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
// Text that is not a whole number, such as "2.5", gives 0.
qint64 integerOf(const SqlValue& value)
{
    if (const auto* number = std::get_if<qint64>(&value))
        return *number;
    if (const auto* real = std::get_if<double>(&value))
        return qint64(std::llround(*real));
    if (const auto* text = std::get_if<QString>(&value))
        return text->toLongLong();
    return 0;
}

QString textOf(const SqlValue& value)
{
    if (const auto* number = std::get_if<qint64>(&value))
        return QString::number(*number);
    // Seventeen significant digits bring a double back unchanged, which matters because PostgreSQL
    // parameters are sent as this text.
    if (const auto* real = std::get_if<double>(&value))
        return QString::number(*real, 'g', 17);
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    return {};
}

} // namespace olvy::insights
