#include "SearchIndex.h"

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
insert into fragrance_search (rowid, eng_search) select rowid, eng_search from fragrance where eng_search is not null;
drop table if exists brand_search;
create virtual table brand_search using fts5(eng_search, content='', tokenize='trigram', detail='none');
insert into brand_search (rowid, eng_search) select rowid, eng_search from brand where eng_search is not null;
drop table if exists note_consolidated_search;
create virtual table note_consolidated_search using fts5(name, fr_name, nl_name, content='', tokenize='trigram', detail='column');
insert into note_consolidated_search (rowid, name, fr_name, nl_name) select rowid, name, fr_name, nl_name from note_consolidated;
)";
} // namespace

bool create(sqlite3* database, QString* error)
{
    char* message = nullptr;
    const bool created = sqlite3_exec(database, "savepoint search_index", nullptr, nullptr, &message) == SQLITE_OK
        && sqlite3_exec(database, kCreateSql, nullptr, nullptr, &message) == SQLITE_OK
        && sqlite3_exec(database, "release search_index", nullptr, nullptr, &message) == SQLITE_OK;
    if (!created) {
        if (error)
            *error = QString::fromUtf8(message ? message : sqlite3_errmsg(database));
        sqlite3_exec(database, "rollback to search_index; release search_index", nullptr, nullptr, nullptr);
    }
    sqlite3_free(message);
    return created;
}

std::optional<QString> matchExpression(const QString& pattern, const char* column)
{
    // Every trigram of every literal run must be in a matching text. The index folds letter
    // case over all of Unicode while LIKE folds ASCII only, so it may offer extra candidates,
    // never fewer.
    QStringList trigrams;
    QSet<QString> seen;
    QList<char32_t> run;
    const auto takeRun = [&] {
        for (qsizetype i = 0; i + 3 <= run.size(); ++i) {
            const QString trigram = QString::fromUcs4(run.constData() + i, 3);
            if (!seen.contains(trigram)) {
                seen.insert(trigram);
                trigrams.append(QLatin1Char('"') + QString(trigram).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                                + QLatin1Char('"'));
            }
        }
        run.clear();
    };
    for (const char32_t character : pattern.toUcs4()) {
        if (character == U'%' || character == U'_')
            takeRun();
        else
            run.append(character);
    }
    takeRun();
    if (trigrams.isEmpty())
        return std::nullopt;
    const QString all = trigrams.join(QStringLiteral(" AND "));
    if (!column)
        return all;
    return QLatin1Char('{') + QString::fromLatin1(column) + QStringLiteral("} : (") + all + QLatin1Char(')');
}

} // namespace olvy::SearchIndex
