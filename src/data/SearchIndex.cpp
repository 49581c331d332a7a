#include "SearchIndex.h"

#include "data/TextFolding.h"

#include <QSet>
#include <QStringList>

#include <sqlite3.h>

namespace olvy::SearchIndex {

namespace {
// Contentless: the index holds trigrams only, so it adds little to the file. Single-column
// indexes keep rowids only (detail none); the scent index keeps columns, as it is searched by
// the column of the user language.
constexpr const char* kCreateSql = R"(
drop table if exists fragrance_search;
create virtual table fragrance_search using fts5(eng_search, content='', tokenize='trigram', detail='none');
insert into fragrance_search (rowid, eng_search) select rowid, fold(eng_search) from fragrance where eng_search is not null;
drop table if exists brand_search;
create virtual table brand_search using fts5(eng_search, content='', tokenize='trigram', detail='none');
insert into brand_search (rowid, eng_search) select rowid, fold(eng_search) from brand where eng_search is not null;
drop table if exists note_consolidated_search;
create virtual table note_consolidated_search using fts5(name, fr_name, nl_name, content='', tokenize='trigram', detail='column');
insert into note_consolidated_search (rowid, name, fr_name, nl_name) select rowid, fold(name), fold(fr_name), fold(nl_name) from note_consolidated;
drop table if exists search_index_fingerprint;
create table search_index_fingerprint (fingerprint integer not null);
drop index if exists fragrance_name_order;
create index fragrance_name_order on fragrance (name) where name is not null;
drop index if exists fragrance_fr_name_order;
create index fragrance_fr_name_order on fragrance (coalesce(fr_name, name)) where coalesce(fr_name, name) is not null;
drop index if exists fragrance_nl_name_order;
create index fragrance_nl_name_order on fragrance (coalesce(nl_name, name)) where coalesce(nl_name, name) is not null;
)";

// The consolidated notes' names in the side table of further languages, for the scent search in
// those languages; only in catalogues that have the side table.
constexpr const char* kCreateSideSql = R"(
drop table if exists localized_text_search;
create virtual table localized_text_search using fts5(text, content='', tokenize='trigram', detail='none');
insert into localized_text_search (rowid, text) select rowid, fold(text) from localized_text
    where table_name = 'note_consolidated' and column_name = 'name';
)";

// The rows each index is built from; a change to any of them changes the fingerprint. The side
// table's, last, only where the catalogue has it, so the fingerprint of any other is as before.
constexpr const char* kIndexedRows[] = {
    "select rowid, eng_search from fragrance",
    "select rowid, eng_search from brand",
    "select rowid, name, fr_name, nl_name from note_consolidated",
    "select rowid, text from localized_text where table_name = 'note_consolidated' and column_name = 'name'",
};

bool hasSideTable(sqlite3* database)
{
    return singleInteger(database, "select 1 from sqlite_master where type = 'table' and name = 'localized_text'").has_value();
}

// The queries of the rows `database` indexes.
std::span<const char* const> indexedRows(sqlite3* database)
{
    return std::span(kIndexedRows).first(std::size(kIndexedRows) - (hasSideTable(database) ? 0 : 1));
}

std::optional<qint64> fingerprint(sqlite3* database)
{
    return rowFingerprint(database, indexedRows(database), TextFolding::kVersion);
}

std::optional<qint64> storedFingerprint(sqlite3* database)
{
    return singleInteger(database,
        "select fingerprint from search_index_fingerprint where (select count(*) from sqlite_master where name in "
        "('fragrance_search', 'brand_search', 'note_consolidated_search')) = 3");
}

// Runs one or more statements separated by semicolons and stops at the first that fails. An error
// text put in `message` belongs to the caller, who frees it with sqlite3_free.
bool exec(sqlite3* database, const char* sql, char** message)
{
    return sqlite3_exec(database, sql, nullptr, nullptr, message) == SQLITE_OK;
}
} // namespace

bool create(sqlite3* database, QString* error)
{
    char* message = nullptr;
    const std::optional<qint64> rows = fingerprint(database);
    bool created = rows && TextFolding::registerFunction(database) && exec(database, "savepoint search_index", &message)
        && exec(database, kCreateSql, &message)
        && exec(database, hasSideTable(database) ? kCreateSideSql : "drop table if exists localized_text_search", &message);
    if (created) {
        sqlite3_stmt* statement = nullptr;
        created = sqlite3_prepare_v2(database, "insert into search_index_fingerprint values (?)", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_bind_int64(statement, 1, *rows) == SQLITE_OK && sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_finalize(statement);
        created = created && exec(database, "release search_index", &message);
        if (!created)
            exec(database, "rollback to search_index; release search_index", nullptr);
    }
    if (!created && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(database));
    sqlite3_free(message);
    return created;
}

bool hasNameOrders(sqlite3* database)
{
    return singleInteger(database,
               "select count(*) from sqlite_master where type = 'index' and tbl_name = 'fragrance' and name in "
               "('fragrance_name_order', 'fragrance_fr_name_order', 'fragrance_nl_name_order')")
        == 3;
}

Status status(sqlite3* database)
{
    return derivedStatus(database, storedFingerprint(database), indexedRows(database), TextFolding::kVersion);
}

QString describe(Status status, const QString& path)
{
    switch (status) {
    case Status::Current:
        return {};
    case Status::Missing:
        return QStringLiteral("no search index: every search scans all rows; build it with: olvy-catalog index %1").arg(path);
    case Status::Stale:
        return QStringLiteral("the search index does not match the rows (edited after it was built): searches scan all rows "
                              "until it is rebuilt with: olvy-catalog index %1")
            .arg(path);
    }
    return {};
}

// Splits the pattern at its wildcards and asks for every three-character window of each piece.
// "%rose%" gives "ros" AND "ose", each in double quotes; "ros%ange" gives "ros", "ang" and "nge".
// "ro_se" has no piece of three characters and gives none, so the index can't narrow that search.
// The trigrams may stand anywhere in a text and in any order, so the result can hold rows that
// LIKE then rejects.
std::optional<QString> matchExpression(const QString& pattern, const char* column)
{
    // Every trigram of every literal run must be in a matching text. Pattern and index hold
    // folded text; the index also ignores case, so it offers every row LIKE can match.
    QStringList trigrams;
    // Holds the trigrams already taken: "aaaa" yields "aaa" twice, but the query names it once.
    QSet<QString> seen;
    // Code points rather than UTF-16 units, because the trigram tokenizer counts characters. A
    // character outside the basic plane would otherwise count as two and be cut in half.
    QList<char32_t> run;
    const auto takeRun = [&] {
        // A run of n characters gives n - 2 windows, and a run shorter than three gives none.
        // Double quotes within a trigram are doubled, as an FTS5 string requires.
        for (qsizetype i = 0; i + 3 <= run.size(); ++i) {
            const QString trigram = QString::fromUcs4(run.constData() + i, 3);
            if (!seen.contains(trigram)) {
                seen.insert(trigram);
                trigrams.append(QLatin1Char('"') + QString(trigram).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                                + QLatin1Char('"'));
            }
        }
        // Emptying the run at each wildcard keeps any trigram from spanning one, which would
        // demand characters that need not be adjacent in a matching text.
        run.clear();
    };
    for (const char32_t character : pattern.toUcs4()) {
        if (character == U'%' || character == U'_')
            takeRun();
        else
            run.append(character);
    }
    // The last run has no wildcard after it to end it, so it is taken here.
    takeRun();
    if (trigrams.isEmpty())
        return std::nullopt;
    const QString all = trigrams.join(QStringLiteral(" AND "));
    if (!column)
        return all;
    // The parentheses make the column filter cover the whole conjunction instead of its first
    // trigram alone, as in {fr_name} : ("ros" AND "ose").
    return QLatin1Char('{') + QString::fromLatin1(column) + QStringLiteral("} : (") + all + QLatin1Char(')');
}

} // namespace olvy::SearchIndex
