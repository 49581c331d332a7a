#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace olvy::catalog {

// What a valid catalogue holds beyond its schema, as data: the builder and the synthesiser
// both check their rows against these tables.

// How a reference column marks "none".
enum class NoneMark {
    Never,       // the reference must be given
    Null,        // NULL is none
    NullOrZero,  // NULL or 0 is none (the app reads NULL as 0, and sources write either)
};

// `table.column` names a row of `target.targetColumn`.
struct ReferenceRule {
    const char* table;
    const char* column;
    const char* target;
    const char* targetColumn;
    NoneMark none;
};

// `table.column` lies within [minimum, maximum] where it is not NULL.
struct RangeRule {
    const char* table;
    const char* column;
    qint64 minimum;
    qint64 maximum;
    const char* meaning;  // "family", "gender code", ...
};

// Columns that must not be NULL although the schema allows it.
struct RequiredRule {
    const char* table;
    const char* column;
};

// Columns holding picture file names, and product codes.
struct ColumnRule {
    const char* table;
    const char* column;
};

// No two rows of `table` share these columns.
struct KeyRule {
    const char* table;
    std::vector<const char*> columns;
};

const std::vector<ReferenceRule>& referenceRules();
const std::vector<RangeRule>& rangeRules();
const std::vector<RequiredRule>& requiredRules();
const std::vector<ColumnRule>& pictureColumns();
const std::vector<ColumnRule>& productCodeColumns();
const std::vector<KeyRule>& keyRules();

// The most bytes a text of `table.column` may hold: a few KiB for names and other short
// texts, more for the stories and sales texts a details screen scrolls through. A catalogue
// with a longer text is refused: nothing on a screen shows it, and every read of its row would
// carry it.
qint64 textBound(const QString& table, const QString& column);

// Why `seconds` (since 1970-01-01 00:00 UTC) cannot be a catalogue's update time when the clock
// reads `nowSeconds`; empty when it can. The time must be a finite number, no earlier than
// 2000-01-01 (update addresses carry a four-digit year) and at most a day ahead of the clock
// (a later one would make every update look older, so none would ever come). The builder, the
// publishing tools, the content server and every kiosk apply this one rule.
QString updateTimeProblem(double seconds, qint64 nowSeconds);

// The tables whose rows the app reads by position ("select *"), and the rest by name.
bool isReadByPosition(const QString& table);

// Tables a catalogue may lack: the app then shows what the other tables hold.
bool isOptionalTable(const QString& table);

// A text column that the side table of texts in further languages may give in any language:
// `table.column` of the row whose `key` it names. `ownLanguages` are the languages the table
// has columns of its own for (`fr_name`, `nl_name`), which always come first.
struct LocalizableColumn {
    const char* table;
    const char* key;
    const char* column;
    std::vector<const char*> ownLanguages;
};
const std::vector<LocalizableColumn>& localizableColumns();
// The localisable column `column` of `table`, or null.
const LocalizableColumn* localizableColumn(const QString& table, const QString& column);

// Filled by the builder when a source leaves the column out.
inline constexpr char kLastModifiedColumn[] = "last_modified";
inline constexpr char kStockedColumn[] = "stocked";
// Written by the builder, never read from the sources.
inline constexpr char kDataUpdateTable[] = "data_update";
// The side table of texts in further languages (schema.sql).
inline constexpr char kLocalizedTextTable[] = "localized_text";

} // namespace olvy::catalog
