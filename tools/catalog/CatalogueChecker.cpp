/*
 * Opens one database file read-only and turns deviations from the shipped schema into entries of a
 * shared problem list. The checks go from coarse to fine: existence, opening, integrity and a
 * readable schema each end the run on failure, because the later queries depend on them. After
 * that, faults accumulate, so one run can report several tables at once. A table's values are
 * examined only when its columns passed, and the update row and the search index come last.
 */
#include "CatalogueChecker.h"

#include "CatalogueRules.h"
#include "CatalogueSchema.h"
#include "data/SearchIndex.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QFileInfo>
#include <QStringList>

namespace olvy::catalog {

namespace {

// The storage classes a column of each affinity may hold (besides NULL). A real column may
// hold whole numbers: SQLite keeps 1718000000.0 as an integer on disk and reads it back as real.
QString storedTypes(Affinity affinity)
{
    // The result is spliced into an SQL `in` list, hence the quotes; the names are those SQLite's
    // typeof() returns. The default accepts every storage class.
    switch (affinity) {
    case Affinity::Integer: return QStringLiteral("'integer'");
    case Affinity::Real: return QStringLiteral("'real', 'integer'");
    case Affinity::Text: return QStringLiteral("'text'");
    default: return QStringLiteral("'integer', 'real', 'text', 'blob'");
    }
}

class FileCheck {
public:
    FileCheck(const QString& path, Problems& problems)
        : m_path(path)
        , m_problems(problems)
    {
    }

    void run();

private:
    void add(const QString& message) { m_problems.push_back({m_path, 0, message}); }
    bool checkIntegrity();
    void checkTable(const TableInfo& expected, const TableInfo& actual);
    void checkStoredTypes(const TableInfo& expected, const TableInfo& actual);
    void checkUpdateRow();

    QString m_path;
    Problems& m_problems;
    // The checked file's errors are its problems, reported as such, not logged.
    SqliteDatabase m_database{QStringLiteral("catalogue check"), SqliteDatabase::Reporting::Silent};
};

void FileCheck::run()
{
    if (!QFileInfo(m_path).isFile()) {
        add(QStringLiteral("no such file"));
        return;
    }
    QString error;
    if (!m_database.open(m_path, SqliteDatabase::Mode::ReadOnly, &error)) {
        add(QStringLiteral("cannot open: %1").arg(error));
        return;
    }
    if (!checkIntegrity())
        return;
    const std::optional<CatalogueSchema> schema = CatalogueSchema::read(m_database, &error);
    if (!schema) {
        add(QStringLiteral("not a catalogue: %1").arg(error));
        return;
    }
    for (const TableInfo& expected : CatalogueSchema::shipped().tables()) {
        const TableInfo* actual = schema->table(expected.name);
        if (!actual) {
            add(QStringLiteral("table %1 is missing").arg(expected.name));
            continue;
        }
        checkTable(expected, *actual);
    }
    if (schema->table(QLatin1String(kDataUpdateTable)))
        checkUpdateRow();
    // Searches stay correct without a current index, but scan every row.
    if (const QString index = SearchIndex::describe(SearchIndex::status(m_database.handle()), m_path); !index.isEmpty())
        add(index);
}

bool FileCheck::checkIntegrity()
{
    // quick_check yields a single row `ok` for an intact file and otherwise a row per fault.
    // SQLite reads the header lazily, so a file of another format can open without error and first
    // fail when this statement is prepared.
    SqliteStatement statement(m_database, "pragma quick_check");
    if (!statement.isValid()) {
        add(QStringLiteral("not an SQLite database: %1").arg(statement.errorMessage()));
        return false;
    }
    QStringList faults;
    while (statement.step()) {
        if (statement.text(0) != QLatin1String("ok"))
            faults << statement.text(0);
    }
    if (statement.failed())
        faults << statement.errorMessage();
    for (const QString& fault : faults)
        add(QStringLiteral("damaged: %1").arg(fault));
    return faults.isEmpty();
}

void FileCheck::checkTable(const TableInfo& expected, const TableInfo& actual)
{
    // In a table read by position, a column must match by both index and name: with `id, name`
    // expected, a file with `name, id` gets two messages, for columns 0 and 1. Columns beyond the
    // expected ones are not reported.
    const bool byPosition = isReadByPosition(expected.name);
    bool columnsSound = true;
    for (size_t i = 0; i < expected.columns.size(); ++i) {
        const ColumnInfo& column = expected.columns[i];
        const int found = actual.indexOf(column.name);
        if (byPosition && (i >= actual.columns.size() || actual.columns[i].name != column.name)) {
            const QString there = i < actual.columns.size() ? actual.columns[i].name : QStringLiteral("nothing");
            add(QStringLiteral("%1: column %2 is %3, expected %4").arg(expected.name).arg(i).arg(there, column.name));
            columnsSound = false;
        } else if (found < 0) {
            add(QStringLiteral("%1: column %2 is missing").arg(expected.name, column.name));
            columnsSound = false;
        } else if (actual.columns[size_t(found)].affinity != column.affinity) {
            add(QStringLiteral("%1.%2 is declared %3, expected %4")
                    .arg(expected.name, column.name, QLatin1String(affinityName(actual.columns[size_t(found)].affinity)),
                         QLatin1String(affinityName(column.affinity))));
            columnsSound = false;
        }
    }
    // SQLite may take a double-quoted name that matches no column for a string literal, so on a
    // missing column the type query could count nonsense instead of failing.
    if (columnsSound)
        checkStoredTypes(expected, actual);
}

void FileCheck::checkStoredTypes(const TableInfo& expected, const TableInfo& actual)
{
    // One pass over the table counts, per column, the values of a foreign type.
    QStringList counts;
    // A text column `name` gives `sum(typeof("name") not in ('null', 'text'))`, where each
    // comparison is 0 or 1. The sums keep the order of the expected columns, which is how result
    // column i finds its name below.
    for (const ColumnInfo& column : expected.columns)
        counts << QStringLiteral("sum(typeof(\"%1\") not in ('null', %2))").arg(column.name, storedTypes(column.affinity));
    SqliteStatement statement(m_database, QStringLiteral("select %1 from \"%2\"").arg(counts.join(QLatin1String(", ")), actual.name));
    // An aggregate without `group by` returns one row even for an empty table, so no row here
    // means an error.
    if (!statement.step()) {
        add(QStringLiteral("%1 cannot be read: %2").arg(expected.name, statement.errorMessage()));
        return;
    }
    for (size_t i = 0; i < expected.columns.size(); ++i) {
        if (const qint64 wrong = statement.integer(int(i)); wrong > 0) {
            add(QStringLiteral("%1.%2 holds %3 values that are not %4")
                    .arg(expected.name, expected.columns[i].name).arg(wrong).arg(QLatin1String(affinityName(expected.columns[i].affinity))));
        }
    }
}

void FileCheck::checkUpdateRow()
{
    SqliteStatement statement(m_database, "select count(*), sum(typeof(last_update) in ('real', 'integer')) from data_update");
    if (!statement.step())
        return;  // already reported by the column checks
    // The row count is tested first because the sum is NULL for an empty table. With one row, a
    // NULL or text time gives a sum of 0 and is reported.
    const qint64 rows = statement.integer(0);
    if (rows == 0)
        add(QStringLiteral("data_update has no row; it needs one with the time of the last update"));
    else if (rows > 1)
        add(QStringLiteral("data_update has %1 rows, expected one").arg(rows));
    else if (statement.integer(1) != 1)
        add(QStringLiteral("data_update.last_update holds no time"));
}

} // namespace

Problems CatalogueChecker::check(const QString& path)
{
    Problems problems;
    FileCheck(path, problems).run();
    return problems;
}

} // namespace olvy::catalog
