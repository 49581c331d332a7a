#pragma once

#include "platform/sqlite/SqliteDatabase.h"

#include <QString>

#include <optional>
#include <vector>


namespace olvy::catalog {

// SQLite's column affinity, which decides how a stored value is read back.
enum class Affinity { Integer, Text, Real, Numeric, Blob };

// The affinity SQLite gives a declared column type ("integer", "varchar(20)", "double", ...).
Affinity affinityOfDeclaredType(const QString& declaredType);
const char* affinityName(Affinity affinity);

struct ColumnInfo {
    QString name;
    QString declaredType;
    Affinity affinity = Affinity::Blob;
    bool notNull = false;
    bool hasDefault = false;
    // Computed from the others ("generated always as"): not stored, and invisible to
    // "pragma table_info", yet "select *" returns it.
    bool generated = false;
};

struct TableInfo {
    QString name;
    std::vector<ColumnInfo> columns;  // in stored order

    // Position of the column called `name`, or -1.
    int indexOf(const QString& columnName) const;
};

// The tables of a catalogue, with their columns in the order "select *" returns them (generated
// ones among them), as SQLite itself reports them.
class CatalogueSchema {
public:
    // The schema every catalogue is built with (catalog/schema.sql, compiled in).
    static const CatalogueSchema& shipped();
    static const char* shippedSql();

    // The tables of an open database; nullopt (and `error`) when it cannot be read.
    static std::optional<CatalogueSchema> read(const SqliteDatabase& database, QString* error);

    const std::vector<TableInfo>& tables() const { return m_tables; }
    const TableInfo* table(const QString& name) const;

private:
    std::vector<TableInfo> m_tables;
};

} // namespace olvy::catalog
