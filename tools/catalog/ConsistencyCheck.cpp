/*
 * Builds SQL queries from the rule tables, each giving just the rows that break a rule, and turns
 * those rows into faults with a table, a rowid and a message. References are checked first, then
 * keys, then the localized texts, all adding to one list. A broken rule is a result and lets the
 * checks go on; a query that fails stops them and is reported through the error text instead.
 */
#include "ConsistencyCheck.h"

#include "data/CatalogueRules.h"
#include "data/CatalogueSchema.h"
#include "CatalogueValues.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QStringList>

namespace olvy::catalog {

namespace {

// The name goes between the quotes unescaped, so it must hold no double quote itself; the names
// passed in come from the rule tables and constants.
QString identifier(const char* name)
{
    return QLatin1Char('"') + QString::fromLatin1(name) + QLatin1Char('"');
}

// Reals get 17 significant digits, enough to tell any two different doubles apart in a message.
QString displayed(const SqliteValue& value)
{
    if (const auto* number = std::get_if<qint64>(&value))
        return QString::number(*number);
    if (const auto* real = std::get_if<double>(&value))
        return QString::number(*real, 'g', 17);
    if (const auto* text = std::get_if<QString>(&value))
        return quoted(*text);
    return QStringLiteral("NULL");
}

} // namespace

ConsistencyCheck::ConsistencyCheck(const SqliteDatabase& database, RowLocator locate)
    : m_database(database)
    , m_locate(std::move(locate))
{
}

// A failed query gives an empty list too, dropping the faults found before it, so the caller has
// to look at the error text before taking an empty list to mean a consistent catalogue.
std::vector<RowFault> ConsistencyCheck::run(const QSet<QString>& unreadableTables, QString* error) const
{
    std::vector<RowFault> faults;
    if (!checkReferences(unreadableTables, &faults, error) || !checkKeys(&faults, error)
        || (!unreadableTables.contains(QLatin1String(kLocalizedTextTable)) && !checkLocalizedTexts(&faults, error)))
        return {};
    return faults;
}

bool ConsistencyCheck::addFaults(const char* table, const QString& sql, const std::function<QString(const SqliteStatement&)>& message,
    std::vector<RowFault>* faults, QString* error) const
{
    SqliteStatement statement(m_database, sql);
    while (statement.step())
        faults->push_back({QString::fromLatin1(table), statement.integer(0), message(statement)});
    // The loop ends on a failure as well as after the last row, and only this test tells the two
    // apart.
    if (!statement.isValid() || statement.failed()) {
        *error = statement.errorMessage();
        return false;
    }
    return true;
}

bool ConsistencyCheck::checkLocalizedTexts(std::vector<RowFault>* faults, QString* error) const
{
    // The queries select rowid and then the table's own columns, so the positions read below rest
    // on their order in the table: 1 table_name, 2 row_id, 3 column_name, 4 language.
    const QString table = identifier(kLocalizedTextTable);
    QStringList known;
    for (const LocalizableColumn& localizable : localizableColumns())
        known << QStringLiteral("('%1', '%2')").arg(QLatin1String(localizable.table), QLatin1String(localizable.column));
    const auto rowWhere = [&](const QString& condition) {
        return QStringLiteral("select rowid, * from %1 where %2 order by rowid").arg(table, condition);
    };
    bool checked = addFaults(
        kLocalizedTextTable, rowWhere(QStringLiteral("(table_name, column_name) not in (values %1)").arg(known.join(QLatin1String(", ")))),
        [](const SqliteStatement& row) {
            return QStringLiteral("%1.%2 is no text the side table can hold").arg(row.text(1), row.text(3));
        },
        faults, error);
    // One query for each localisable column. The subquery leaves out NULL keys because `not in`
    // against a list holding a NULL is never true, and no dangling row would be found. Once a
    // query has failed, `checked` keeps the remaining ones from running.
    for (const LocalizableColumn& localizable : localizableColumns()) {
        // Keys are compared as the app looks them up: the key's own text.
        checked = checked
            && addFaults(
                kLocalizedTextTable,
                rowWhere(QStringLiteral("table_name = '%1' and column_name = '%2' and row_id not in (select cast(%3 as text) "
                                        "from %4 where %3 is not null)")
                             .arg(QLatin1String(localizable.table), QLatin1String(localizable.column),
                                 identifier(localizable.key), identifier(localizable.table))),
                [&](const SqliteStatement& row) {
                    return QStringLiteral("row_id %1 names no %2").arg(displayed(row.value(2)), QLatin1String(localizable.table));
                },
                faults, error);
    }
    // The length and the pattern work together: "fra" fails on its length, "FR" has two characters
    // but fails on the pattern, and "fr" passes both.
    return checked
        && addFaults(
            kLocalizedTextTable,
            rowWhere(QStringLiteral("language is null or length(language) <> 2 or language glob '*[^a-z]*' or language = 'en'")),
            [](const SqliteStatement& row) {
                return QStringLiteral("language %1 is not a two-letter code other than en (English is the tables' own)")
                    .arg(displayed(row.value(4)));
            },
            faults, error)
        && addFaults(
            kLocalizedTextTable, rowWhere(QStringLiteral("text is null or trim(text) = ''")),
            [](const SqliteStatement&) { return QStringLiteral("the text is empty; leave the row out for none"); }, faults,
            error)
        && checkKey({kLocalizedTextTable, {"table_name", "row_id", "column_name", "language"}}, faults, error);
}

bool ConsistencyCheck::checkReferences(const QSet<QString>& unreadableTables, std::vector<RowFault>* faults, QString* error) const
{
    const CatalogueSchema& schema = CatalogueSchema::shipped();
    for (const ReferenceRule& rule : referenceRules()) {
        if (unreadableTables.contains(QLatin1String(rule.target)))
            continue;
        // The result is used without a test, so each reference rule must name a table and a column
        // that the shipped schema has.
        const TableInfo* table = schema.table(QLatin1String(rule.table));
        const bool integer = table->columns[size_t(table->indexOf(QLatin1String(rule.column)))].affinity == Affinity::Integer;
        const QString column = identifier(rule.column);
        QStringList conditions = {column + QLatin1String(" is not null")};
        // In such columns 0 means "no reference", as NULL does, and must not be looked up as an
        // identifier.
        if (rule.none == NoneMark::NullOrZero)
            conditions << column + QLatin1String(" <> 0");
        if (integer) {
            // Values that break a single-row rule are reported there, once.
            qint64 minimum = kSmallestIdentifier;
            qint64 maximum = kLargestIdentifier;
            // A range rule for the same column replaces the general identifier limits. With a
            // range of 1 to 5, a 9 is passed over here and only values from 1 to 5 are looked up
            // in the target.
            for (const RangeRule& range : rangeRules()) {
                if (qstrcmp(range.table, rule.table) == 0 && qstrcmp(range.column, rule.column) == 0) {
                    minimum = range.minimum;
                    maximum = range.maximum;
                }
            }
            conditions << QStringLiteral("%1 between %2 and %3").arg(column).arg(minimum).arg(maximum);
        }
        conditions << QStringLiteral("%1 not in (select %2 from %3)")
                          .arg(column, identifier(rule.targetColumn), identifier(rule.target));
        const QString sql = QStringLiteral("select rowid, %1 from %2 where %3 order by rowid")
                                .arg(column, identifier(rule.table), conditions.join(QLatin1String(" and ")));
        SqliteStatement statement(m_database, sql);
        while (statement.step()) {
            faults->push_back({QString::fromLatin1(rule.table), statement.integer(0),
                               QStringLiteral("%1 %2 names no %3").arg(QLatin1String(rule.column), displayed(statement.value(1)),
                                                                       QLatin1String(rule.target))});
        }
        if (!statement.isValid() || statement.failed()) {
            *error = statement.errorMessage();
            return false;
        }
    }
    return true;
}

// Duplicates do not stop the loop; only a query that fails does.
bool ConsistencyCheck::checkKeys(std::vector<RowFault>* faults, QString* error) const
{
    for (const KeyRule& rule : keyRules()) {
        if (!checkKey(rule, faults, error))
            return false;
    }
    return true;
}

// Groups the rows by key and reports each one but the lowest rowid of its group. If rows 3, 7 and
// 9 share a key, `first` is 3 for all of them, so 7 and 9 are reported and both point back to 3.
// Partitioning treats NULLs as equal, so two rows with a NULL key count as duplicates, unlike
// under a UNIQUE constraint.
bool ConsistencyCheck::checkKey(const KeyRule& rule, std::vector<RowFault>* faults, QString* error) const
{
    QStringList columns;
    for (const char* column : rule.columns)
        columns << identifier(column);
    const QString key = columns.join(QLatin1String(", "));
    // Every row whose key an earlier row already has, with that earlier row.
    const QString sql = QStringLiteral(
        "select rowid, first, %1 from (select rowid, %1, first_value(rowid) over "
        "(partition by %1 order by rowid) as first from %2) where rowid <> first order by rowid")
                            .arg(key, identifier(rule.table));
    SqliteStatement statement(m_database, sql);
    while (statement.step()) {
        QStringList names;
        QStringList values;
        for (size_t i = 0; i < rule.columns.size(); ++i) {
            names << QString::fromLatin1(rule.columns[i]);
            // Columns 0 and 1 are the row's own rowid and the first row's, so the key's values
            // start at 2.
            values << displayed(statement.value(int(i) + 2));
        }
        const QString table = QString::fromLatin1(rule.table);
        const QString described = names.size() == 1
            ? QStringLiteral("%1 %2").arg(names[0], values[0])
            : QStringLiteral("(%1) (%2)").arg(names.join(QLatin1String(", ")), values.join(QLatin1String(", ")));
        // Passing both texts to one arg() call fills the places in a single pass, so a "%2" inside
        // a key's value is not taken for a placeholder.
        faults->push_back({table, statement.integer(0),
            QStringLiteral("duplicate %1, first given at %2").arg(described, m_locate(table, statement.integer(1)))});
    }
    if (!statement.isValid() || statement.failed()) {
        *error = statement.errorMessage();
        return false;
    }
    return true;
}

} // namespace olvy::catalog
