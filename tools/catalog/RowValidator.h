#pragma once

#include "data/CatalogueSchema.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QStringList>

#include <vector>

namespace olvy::catalog {

// Checks the values of single rows of one table, given in the order of `columns` (positions
// in the schema's table): required values, 32-bit numbers, fixed ranges, picture file names and
// product codes. References and keys span rows; ConsistencyCheck does those.
class RowValidator {
public:
    RowValidator(const TableInfo& table, const std::vector<int>& columns);

    // Appends one message per wrong value to `problems`, passing over the values marked in
    // `alreadyReported` (empty: none). Returns false when the row cannot be stored at all (a
    // column the schema declares "not null" is NULL).
    bool validate(const std::vector<SqliteValue>& values, const std::vector<bool>& alreadyReported, QStringList* problems) const;

    // The message for a number too large for the app's 32-bit reading.
    static QString notIn32BitsMessage(const QString& column, const QString& number);

private:
    struct ColumnChecks {
        QString name;
        bool integer = false;
        bool required = false;
        bool storable = true;  // false when the schema forbids NULL
        bool picture = false;
        bool productCode = false;
        bool ranged = false;
        qint64 minimum = 0;
        qint64 maximum = 0;
        QString meaning;
    };
    std::vector<ColumnChecks> m_columns;
};

} // namespace olvy::catalog
