#include "data/CatalogueChecker.h"

#include "data/CatalogueRules.h"
#include "data/CatalogueSchema.h"
#include "data/ComputedRecommendationTable.h"
#include "data/SearchIndex.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>
#include <QStringList>

namespace olvy::catalog {

namespace {

// How far ahead of the clock an update time may be: a day covers any kiosk's time zone and drift.
constexpr qint64 kUpdateTimeAheadSeconds = 86400;

// The storage classes a column of each affinity may hold (besides NULL). A real column may
// hold whole numbers: SQLite keeps 1718000000.0 as an integer on disk and reads it back as real.
QString storedTypes(Affinity affinity)
{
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
    void checkUpdateRow();
    bool isView(const QString& name);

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
            // A view can stand for any table and never end: only stored rows are accepted.
            add(isView(expected.name) ? QStringLiteral("%1 is a view, not a table").arg(expected.name)
                                      : QStringLiteral("table %1 is missing").arg(expected.name));
            continue;
        }
        checkTable(expected, *actual);
    }
    if (schema->table(QLatin1String(kDataUpdateTable)))
        checkUpdateRow();
    // Searches stay correct without a current index, but scan every row.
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
    if (columnsSound)
        checkStoredTypes(expected, actual);
}

void FileCheck::checkStoredTypes(const TableInfo& expected, const TableInfo& actual)
{
    // One pass over the table counts, per column, the values of a foreign type.
    QStringList counts;
    for (const ColumnInfo& column : expected.columns)
        counts << QStringLiteral("sum(typeof(\"%1\") not in ('null', %2))").arg(column.name, storedTypes(column.affinity));
    SqliteStatement statement(m_database, QStringLiteral("select %1 from \"%2\"").arg(counts.join(QLatin1String(", ")), actual.name));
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

bool FileCheck::isView(const QString& name)
{
    SqliteStatement statement(m_database, "select 1 from sqlite_schema where type = 'view' and name = ?");
    statement.bind(1, name);
    return statement.step();
}

void FileCheck::checkUpdateRow()
{
    SqliteStatement statement(m_database,
                              "select count(*), sum(typeof(last_update) in ('real', 'integer')), max(last_update) from data_update");
    if (!statement.step())
        return;  // already reported by the column checks
    const qint64 rows = statement.integer(0);
    // A time far ahead would make every later update look older, so none would ever come.
    const double latest = double(QDateTime::currentSecsSinceEpoch() + kUpdateTimeAheadSeconds);
    if (rows == 0)
        add(QStringLiteral("data_update has no row; it needs one with the time of the last update"));
    else if (rows > 1)
        add(QStringLiteral("data_update has %1 rows, expected one").arg(rows));
    else if (statement.integer(1) != 1)
        add(QStringLiteral("data_update.last_update holds no time"));
    else if (statement.real(2) > latest)
        add(QStringLiteral("data_update.last_update is %1, more than a day from now")
                .arg(QDateTime::fromSecsSinceEpoch(qint64(statement.real(2)), QTimeZone::utc()).toString(Qt::ISODate)));
}

} // namespace

Problems CatalogueChecker::check(const QString& path, SearchIndexRule rule)
{
    Problems problems;
    FileCheck(path, rule, problems).run();
    return problems;
}

} // namespace olvy::catalog
