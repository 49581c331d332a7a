/*
 * Checks table rows one at a time against rules that are looked up only once. The constructor
 * gathers the schema's and the catalogue's rules for each chosen column into m_columns, and
 * validate walks that list and a row's values side by side. Both must therefore have the same
 * order. A value can be reported as a problem while its row still counts as storable.
 */
#include "RowValidator.h"

#include "data/CatalogueRules.h"
#include "CatalogueValues.h"

namespace olvy::catalog {

namespace {

// A template because the rule types differ and share only their table and column members.
template <typename Rule>
bool names(const Rule& rule, const QString& table, const QString& column)
{
    return table == QLatin1String(rule.table) && column == QLatin1String(rule.column);
}

} // namespace

RowValidator::RowValidator(const TableInfo& table, const std::vector<int>& columns)
{
    for (const int position : columns) {
        const ColumnInfo& info = table.columns[size_t(position)];
        ColumnChecks checks;
        checks.name = info.name;
        checks.integer = info.affinity == Affinity::Integer;
        // A "not null" column with a default counts as storable. It is still required below, so a
        // NULL there is reported without ruling the row out.
        checks.storable = !info.notNull || info.hasDefault;
        checks.required = info.notNull;
        for (const RequiredRule& rule : requiredRules())
            checks.required = checks.required || names(rule, table.name, info.name);
        // The rule lists can only add to `required`, never clear it. A reference makes its column
        // required only if its rule has no mark for "none".
        for (const ReferenceRule& rule : referenceRules())
            checks.required = checks.required || (names(rule, table.name, info.name) && rule.none == NoneMark::Never);
        for (const ColumnRule& rule : pictureColumns())
            checks.picture = checks.picture || names(rule, table.name, info.name);
        for (const ColumnRule& rule : productCodeColumns())
            checks.productCode = checks.productCode || names(rule, table.name, info.name);
        for (const RangeRule& rule : rangeRules()) {
            if (names(rule, table.name, info.name)) {
                checks.ranged = true;
                checks.minimum = rule.minimum;
                checks.maximum = rule.maximum;
                checks.meaning = QString::fromLatin1(rule.meaning);
            }
        }
        m_columns.push_back(checks);
    }
}

QString RowValidator::notIn32BitsMessage(const QString& column, const QString& number)
{
    return QStringLiteral("%1 %2 does not fit in 32 bits").arg(column, number);
}

// Needs a value for every entry of m_columns, while alreadyReported may be shorter. The loop goes
// on after a fault, so one call collects the problems of the whole row.
bool RowValidator::validate(const std::vector<SqliteValue>& values, const std::vector<bool>& alreadyReported, QStringList* problems) const
{
    bool storable = true;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const ColumnChecks& checks = m_columns[i];
        const SqliteValue& value = values[i];
        if (std::holds_alternative<std::monostate>(value)) {
            if (checks.required && !(i < alreadyReported.size() && alreadyReported[i]))
                problems->append(QStringLiteral("%1 is empty").arg(checks.name));
            // Outside the test above: a NULL that was already reported still makes the row
            // unstorable.
            storable = storable && checks.storable;
            continue;
        }
        if (const auto* number = std::get_if<qint64>(&value); number && checks.integer) {
            // A number gets one message at most, as the range is tested only if it fits. Both
            // limits are allowed values.
            if (!fitsIn32Bits(*number)) {
                problems->append(notIn32BitsMessage(checks.name, QString::number(*number)));
            } else if (checks.ranged && (*number < checks.minimum || *number > checks.maximum)) {
                problems->append(QStringLiteral("%1 %2 is not a %3 (%4 to %5)")
                                     .arg(checks.name).arg(*number).arg(checks.meaning)
                                     .arg(checks.minimum).arg(checks.maximum));
            }
        }
        if (const auto* text = std::get_if<QString>(&value)) {
            if (checks.picture && !isPlainFileName(*text))
                problems->append(QStringLiteral("%1 %2 is not a plain file name").arg(checks.name, quoted(*text)));
            if (checks.productCode && !isProductCode(*text))
                problems->append(QStringLiteral("%1 %2 is not a 13-digit product code").arg(checks.name, quoted(*text)));
        }
    }
    return storable;
}

} // namespace olvy::catalog
