#include "data/CatalogueChecker.h"

#include "data/CatalogueRules.h"
#include "data/CatalogueSchema.h"
#include "data/ComputedRecommendationTable.h"
#include "data/SearchIndex.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

namespace olvy::catalog {

namespace {

// A validation statement that runs this long is stopped: no candidate can hold the kiosk's data
// check, or a `check`, for good. Ten times the longest pass over the largest catalogue.
constexpr int kStatementTimeLimitMs = 30000;
// No stored value of a catalogue comes near this; a longer one fails its read instead of being
// held in memory whole.
constexpr int kValueLengthLimit = 16 << 20;

// The storage classes a column of each affinity may hold (besides NULL). A real column may
// hold whole numbers: SQLite keeps 1718000000.0 as an integer on disk and reads it back as real.
QString storedTypes(Affinity affinity)
{
    // The result goes straight into an SQL "not in" list, so each name carries its own quotes. The
    // default lists the four classes other than null, so a column of such an affinity can't have a
    // foreign value.
    switch (affinity) {
    case Affinity::Integer: return QStringLiteral("'integer'");
    case Affinity::Real: return QStringLiteral("'real', 'integer'");
    case Affinity::Text: return QStringLiteral("'text'");
    default: return QStringLiteral("'integer', 'real', 'text', 'blob'");
    }
}

class FileCheck {
public:
    FileCheck(const QString& path, CatalogueChecker::SearchIndexRule rule, Problems& problems)
        : m_path(path)
        , m_rule(rule)
        , m_problems(problems)
    {
    }

    void run();

private:
    void add(const QString& message) { m_problems.push_back({m_path, 0, message}); }
    bool checkIntegrity();
    void checkTable(const TableInfo& expected, const TableInfo& actual);
    void checkStoredTypes(const TableInfo& expected, const TableInfo& actual);
    bool checkObjectKinds();
    void checkUpdateRow();
    void checkStockedRows();

    QString m_path;
    CatalogueChecker::SearchIndexRule m_rule;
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
    m_database.setStepTimeLimit(kStatementTimeLimitMs);
    sqlite3_limit(m_database.handle(), SQLITE_LIMIT_LENGTH, kValueLengthLimit);
    if (!checkIntegrity() || !checkObjectKinds())
        return;
    const std::optional<CatalogueSchema> schema = CatalogueSchema::read(m_database, &error);
    if (!schema) {
        add(QStringLiteral("not a catalogue: %1").arg(error));
        return;
    }
    for (const TableInfo& expected : CatalogueSchema::shipped().tables()) {
        const TableInfo* actual = schema->table(expected.name);
        if (!actual && isOptionalTable(expected.name))
            continue;
        if (!actual) {
            add(QStringLiteral("table %1 is missing").arg(expected.name));
            continue;
        }
        checkTable(expected, *actual);
    }
    if (schema->table(QLatin1String(kDataUpdateTable)))
        checkUpdateRow();
    if (schema->table(QStringLiteral("fragrance")))
        checkStockedRows();
    // Searches stay correct without a current index, but scan every row.
    m_database.startStepClock();
    const SearchIndex::Status index = SearchIndex::status(m_database.handle());
    if (index != SearchIndex::Status::Current && !(index == SearchIndex::Status::Missing && m_rule == CatalogueChecker::SearchIndexRule::MayBeMissing))
        add(SearchIndex::describe(index, m_path));
    // Computed recommendations may be missing (the screens then show the editorial rows alone),
    // but stale ones would suggest by notes and genders the catalogue no longer holds.
    if (const QString fault = ComputedRecommendationTable::describe(ComputedRecommendationTable::status(m_database.handle()), m_path);
        !fault.isEmpty())
        add(fault);
}

bool FileCheck::checkIntegrity()
{
    SqliteStatement statement(m_database, "pragma quick_check");
    // SQLite can open a file without reading it, so one that is no database may show itself only
    // when the first statement is prepared.
    if (!statement.isValid()) {
        add(QStringLiteral("not an SQLite database: %1").arg(statement.errorMessage()));
        return false;
    }
    QStringList faults;
    while (statement.step()) {
        if (statement.text(0) != QLatin1String("ok"))
            faults << statement.text(0);
    }
    // The loop ends on an error just as it does after the last row. Without this test, a file that
    // breaks off the check could pass as intact.
    if (statement.failed())
        faults << statement.errorMessage();
    for (const QString& fault : faults)
        add(QStringLiteral("damaged: %1").arg(fault));
    return faults.isEmpty();
}

bool FileCheck::checkObjectKinds()
{
    // A view, or a virtual table, can stand for any table and never end (a recursive query
    // fills the disk with temporary rows): every object the app or this check reads must hold
    // stored rows, and that is settled from the schema alone, before any query reads one.
    // SQLite's names ignore case, so "FRAGRANCE" stands for fragrance too.
    QStringList names;
    for (const TableInfo& table : CatalogueSchema::shipped().tables())
        names << table.name;
    names << QStringLiteral("search_index_fingerprint");
    SqliteStatement statement(m_database, "select type, sql like 'create virtual table%' from sqlite_schema where name = ?1 collate nocase "
                                          "and type in ('view', 'table')");
    bool sound = true;
    for (const QString& name : names) {
        statement.bind(1, name);
        if (statement.step() && (statement.text(0) == QLatin1String("view") || statement.integer(1) != 0)) {
            add(QStringLiteral("%1 is a %2, not a table")
                    .arg(name, statement.text(0) == QLatin1String("view") ? QStringLiteral("view") : QStringLiteral("virtual table")));
            sound = false;
        }
        if (statement.failed()) {
            add(QStringLiteral("the schema cannot be read: %1").arg(statement.errorMessage()));
            return false;
        }
        statement.reset();
    }
    return sound;
}

void FileCheck::checkTable(const TableInfo& expected, const TableInfo& actual)
{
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
    for (const ColumnInfo& column : actual.columns) {
        if (column.generated) {
            add(QStringLiteral("%1.%2 is a generated column; a catalogue holds stored values only").arg(expected.name, column.name));
            columnsSound = false;
        }
    }
    if (columnsSound)
        checkStoredTypes(expected, actual);
}

void FileCheck::checkStoredTypes(const TableInfo& expected, const TableInfo& actual)
{
    // One pass over the table counts, per column, the values of a foreign type and the texts
    // beyond the column's bound.
    QStringList counts;
    for (const ColumnInfo& column : expected.columns) {
        counts << QStringLiteral("sum(typeof(\"%1\") not in ('null', %2))").arg(column.name, storedTypes(column.affinity))
               << QStringLiteral("sum(length(cast(\"%1\" as blob)) > %2)").arg(column.name).arg(textBound(expected.name, column.name));
    }
    SqliteStatement statement(m_database, QStringLiteral("select %1 from \"%2\"").arg(counts.join(QLatin1String(", ")), actual.name));
    if (!statement.step()) {
        add(QStringLiteral("%1 cannot be read: %2").arg(expected.name, statement.errorMessage()));
        return;
    }
    for (size_t i = 0; i < expected.columns.size(); ++i) {
        const ColumnInfo& column = expected.columns[i];
        if (const qint64 wrong = statement.integer(int(2 * i)); wrong > 0) {
            add(QStringLiteral("%1.%2 holds %3 values that are not %4")
                    .arg(expected.name, column.name)
                    .arg(wrong)
                    .arg(QLatin1String(affinityName(column.affinity))));
        }
        if (const qint64 tooLong = statement.integer(int(2 * i + 1)); tooLong > 0) {
            add(QStringLiteral("%1.%2 holds %3 values longer than %4 bytes")
                    .arg(expected.name, column.name)
                    .arg(tooLong)
                    .arg(textBound(expected.name, column.name)));
        }
    }
}

void FileCheck::checkUpdateRow()
{
    SqliteStatement statement(m_database,
                              "select count(*), sum(typeof(last_update) in ('real', 'integer')), max(last_update) from data_update");
    if (!statement.step())
        return;  // already reported by the column checks
    const qint64 rows = statement.integer(0);
    if (rows == 0)
        add(QStringLiteral("data_update has no row; it needs one with the time of the last update"));
    else if (rows > 1)
        add(QStringLiteral("data_update has %1 rows, expected one").arg(rows));
    else if (statement.integer(1) != 1)
        add(QStringLiteral("data_update.last_update holds no time"));
    else if (const QString problem = updateTimeProblem(statement.real(2), QDateTime::currentSecsSinceEpoch()); !problem.isEmpty())
        add(problem);
}

void FileCheck::checkStockedRows()
{
    // The lists a shopper browses hold the stocked fragrances only: without one, every list is
    // empty and no product code opens a product.
    SqliteStatement statement(m_database, "select exists (select 1 from fragrance where stocked = 1)");
    if (statement.step() && statement.integer(0) == 0)
        add(QStringLiteral("fragrance has no stocked row: a shopper would find no product"));
}

} // namespace

Problems CatalogueChecker::check(const QString& path, SearchIndexRule rule)
{
    Problems problems;
    // The temporary object is destroyed at the end of this statement, and its database member with
    // it, before the list is returned. An empty list means that no rule was broken.
    FileCheck(path, rule, problems).run();
    return problems;
}

} // namespace olvy::catalog
