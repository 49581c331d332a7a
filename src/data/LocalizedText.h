#pragma once

#include "data/DataManager.h"
#include "data/OlvyObject.h"

#include <QSet>

namespace olvy {

class SqliteDatabase;

// The side table "localized_text": a catalogue's texts in languages its tables have no columns
// for (German; French and Dutch for accords and pyramid entries), keyed by table, column, row
// and language. A catalogue without it, or without texts in a language, shows what its tables'
// own columns give, exactly as if the side table did not exist.
class LocalizedTextManager final : public DataManager {
public:
    LocalizedTextManager();

    // The side table's text of `column` of the row `rowId` of `table` in `language`; none where
    // the catalogue has none (at no cost when it has no such text for any row).
    static OptionalText findText(const char* table, const char* column, const QString& rowId, const QString& language);

    // "table/column/language" of every text the open catalogue `database` has in its side table;
    // empty without the table. A few index look-ups, not a pass over the texts.
    static QSet<QString> textsPresent(const SqliteDatabase& database);
    static QString presenceKey(const char* table, const char* column, const QString& language);
};

// The text a record shows in `language`: `own`, the table's own column in that language (none
// where the table has no such column, so the French and Dutch the columns hold are never
// replaced); else the side table's text; else `fallback`, what the columns give in that case
// (the English name, or nothing).
OptionalText textShown(const OptionalText& own, const OptionalText& fallback, const char* table, const char* column,
    const QString& rowId, const QString& language);
OptionalText textShown(const OptionalText& own, const OptionalText& fallback, const char* table, const char* column,
    qint64 rowId, const QString& language);

// The French or Dutch column of `language` among `french` and `dutch`; none for any other.
OptionalText ownColumnText(const QString& language, const OptionalText& french, const OptionalText& dutch);

} // namespace olvy
