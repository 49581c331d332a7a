/*
 * Reads the tables and columns of an SQLite database into plain values that can be compared
 * without further queries. The compiled-in schema goes through the same reader, by way of a
 * database in memory, so expected and actual tables are described alike.
 */
#include "data/CatalogueSchema.h"

#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

#include <sqlite3.h>

namespace olvy::catalog {

Affinity affinityOfDeclaredType(const QString& declaredType)
{
    // The rules of SQLite's "Determination Of Column Affinity", in their order.
    const QString type = declaredType.toUpper();
    // The order matters: "FLOATING POINT" contains "INT" and so becomes Integer, before the test
    // for "FLOA" is reached.
    if (type.contains(QLatin1String("INT")))
        return Affinity::Integer;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) || type.contains(QLatin1String("TEXT")))
        return Affinity::Text;
    if (type.isEmpty() || type.contains(QLatin1String("BLOB")))
        return Affinity::Blob;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) || type.contains(QLatin1String("DOUB")))
        return Affinity::Real;
    // What is left, such as "DECIMAL(10,2)" or "DATE", is Numeric.
    return Affinity::Numeric;
}

const char* affinityName(Affinity affinity)
{
    switch (affinity) {
    case Affinity::Integer: return "integer";
    case Affinity::Text: return "text";
    case Affinity::Real: return "real";
    case Affinity::Numeric: return "numeric";
    case Affinity::Blob: return "blob";
    }
    // Reached only by a value outside the enumeration.
    return "blob";
}

// The index is also the column's position in a "select *" row, since read() keeps the columns in
// that order.
int TableInfo::indexOf(const QString& columnName) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name == columnName)
            return int(i);
    }
    return -1;
}

const CatalogueSchema& CatalogueSchema::shipped()
{
    // Loaded once, on the first call; the result holds values only, so it outlives the database in
    // memory.
    static const CatalogueSchema schema = [] {
        SqliteDatabase memory(QStringLiteral("catalogue schema"));
        QString error;
        if (!memory.open(QStringLiteral(":memory:"), SqliteDatabase::Mode::Create, &error)
            || !memory.exec(shippedSql(), &error))
            qFatal("the compiled-in catalogue schema does not load: %s", qPrintable(error));
        return *read(memory, &error);
    }();
    return schema;
}

std::optional<CatalogueSchema> CatalogueSchema::read(const SqliteDatabase& database, QString* error)
{
    CatalogueSchema schema;
    SqliteStatement tables(database, "select name from sqlite_schema where type = 'table' and name not like 'sqlite_%' order by rowid");
    // Of the hidden values, 1 is a virtual table's hidden column, which "select *" leaves out, and
    // 2 and 3 are generated columns, which it includes.
    SqliteStatement columns(database, "select name, type, \"notnull\", dflt_value is not null, hidden in (2, 3) from pragma_table_xinfo(?1) "
                                      "where hidden <> 1 order by cid");
    if (!tables.isValid() || !columns.isValid()) {
        *error = tables.isValid() ? columns.errorMessage() : tables.errorMessage();
        return std::nullopt;
    }
    while (tables.step()) {
        TableInfo table;
        table.name = tables.text(0);
        columns.bind(1, table.name);
        while (columns.step()) {
            ColumnInfo column;
            column.name = columns.text(0);
            column.declaredType = columns.text(1);
            column.affinity = affinityOfDeclaredType(column.declaredType);
            column.notNull = columns.integer(2) != 0;
            column.hasDefault = columns.integer(3) != 0;
            column.generated = columns.integer(4) != 0;
            table.columns.push_back(column);
        }
        // SQLite refuses to bind to a statement that has been stepped and not reset, so the next
        // table's name needs this.
        columns.reset();
        schema.m_tables.push_back(std::move(table));
    }
    // step() also ends the loop on an error; without this test a partial list would pass for the
    // whole schema.
    if (tables.failed()) {
        *error = tables.errorMessage();
        return std::nullopt;
    }
    return schema;
}

// The pointer is valid only as long as this schema object.
const TableInfo* CatalogueSchema::table(const QString& name) const
{
    for (const TableInfo& table : m_tables) {
        if (table.name == name)
            return &table;
    }
    return nullptr;
}

} // namespace olvy::catalog
