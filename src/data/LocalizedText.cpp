/*
 * Finds a record's text in the language asked for, falling back step by step. textShown prefers
 * the table's own column, then findText's row of localized_text, then the caller's fallback.
 * findText asks the shared DatabaseHelper whether such texts exist before running its one cached
 * statement. textsPresent works on the database it is given, with statements of its own, and
 * collects which table, column and language combinations have texts.
 */
#include "LocalizedText.h"

#include "data/CatalogueRules.h"
#include "data/Columns.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

namespace olvy {

namespace {
StatementGroup statements;
// One slot serves every table and column, since these are bound as values and the SQL text never
// changes.
StatementSlot textSlot(statements);

// The look-up runs from static functions, with no manager alive to finalise its statement on
// the shutdown notice; this observer, made at the first look-up and kept for the process, does.
void finaliseOnShutdown()
{
    // A static local is initialised once, even with several threads calling, so repeated look-ups
    // add no second observer.
    static const bool observed = [] {
        NotificationCenter::defaultCenter().addObserver(kDatabaseShutdownNotification, [] { statements.closeAll(); });
        return true;
    }();
    (void)observed;
}
} // namespace

LocalizedTextManager::LocalizedTextManager()
    : DataManager(statements)
{
}

QString LocalizedTextManager::presenceKey(const char* table, const char* column, const QString& language)
{
    // For example "note_consolidated/name/de".
    return QLatin1String(table) + QLatin1Char('/') + QLatin1String(column) + QLatin1Char('/') + language;
}

OptionalText LocalizedTextManager::findText(const char* table, const char* column, const QString& rowId, const QString& language)
{
    if (!DatabaseHelper::sharedInstance().hasLocalizedTexts(table, column, language))
        return std::nullopt;
    finaliseOnShutdown();
    // The row mapping itself yields an optional, so lookup's result is nested; value_or flattens
    // it, and a missing row and a row without text both come out as none.
    return lookup(
        textSlot,
        "select text from localized_text where table_name = ?001 and column_name = ?002 and language = ?003 "
        "and row_id = ?004",
        [&](StatementRun& run) {
            run.bind(1, QString::fromLatin1(table));
            run.bind(2, QString::fromLatin1(column));
            run.bind(3, language);
            run.bind(4, rowId);
        },
        [](sqlite3_stmt* row) { return columnText(row, 0); })
        .value_or(std::nullopt);
}

QSet<QString> LocalizedTextManager::textsPresent(const SqliteDatabase& database)
{
    QSet<QString> present;
    // Asked first because SQLite cannot prepare the query below when the table it names is
    // missing.
    SqliteStatement exists(database, "select 1 from sqlite_master where type = 'table' and name = 'localized_text'");
    if (!exists.step())
        return present;
    // Each language of each column by one step along the key's index.
    SqliteStatement next(database,
        "select language from localized_text where table_name = ?1 and column_name = ?2 and language > ?3 "
        "order by language limit 1");
    for (const catalog::LocalizableColumn& localizable : catalog::localizableColumns()) {
        QString language;
        for (;;) {
            // SQLite accepts new bindings only after a stepped statement has been reset.
            next.reset();
            next.bind(1, QString::fromLatin1(localizable.table));
            next.bind(2, QString::fromLatin1(localizable.column));
            next.bind(3, language);
            if (!next.step())
                break;
            // Moves the search past the language just found; without it the same row would return
            // forever. With "de" and "es" stored, the steps give "de", "es", then no row.
            language = next.text(0);
            present.insert(presenceKey(localizable.table, localizable.column, language));
        }
    }
    return present;
}

OptionalText textShown(const OptionalText& own, const OptionalText& fallback, const char* table, const char* column,
    const QString& rowId, const QString& language)
{
    if (own)
        return own;
    if (OptionalText text = LocalizedTextManager::findText(table, column, rowId, language))
        return text;
    return fallback;
}

OptionalText textShown(const OptionalText& own, const OptionalText& fallback, const char* table, const char* column,
    qint64 rowId, const QString& language)
{
    if (own)
        return own;
    // row_id is compared as text, so identifier 42 is looked up as "42".
    return textShown(own, fallback, table, column, QString::number(rowId), language);
}

OptionalText ownColumnText(const QString& language, const OptionalText& french, const OptionalText& dutch)
{
    if (language == QLatin1String("fr"))
        return french;
    if (language == QLatin1String("nl"))
        return dutch;
    // English also ends here, so textShown goes on to the side table and then the fallback.
    return std::nullopt;
}

} // namespace olvy
