/*
 * Fills empty search texts by letting SQLite call back into C++: compose() is registered as the
 * SQL function search_text, and two updates then run it over fragrances and brands. Texts already
 * given are left as they are.
 */
#include "SearchTexts.h"

#include "data/TextFolding.h"

#include <sqlite3.h>

namespace olvy::catalog {

namespace {

// search_text(name, ...): compose() of its arguments, for the statements below.
void searchTextFunction(sqlite3_context* context, int count, sqlite3_value** arguments)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // The text must be fetched before its byte count, as fetching may convert the value. NULL,
        // also from a subquery without rows, gives no name.
        if (const unsigned char* text = sqlite3_value_text(arguments[i]))
            names.append(QString::fromUtf8(reinterpret_cast<const char*>(text), sqlite3_value_bytes(arguments[i])));
    }
    const QByteArray composed = SearchTexts::compose(names).toUtf8();
    // SQLite has to take its own copy, since `composed` ends with this function.
    sqlite3_result_text(context, composed.constData(), int(composed.size()), SQLITE_TRANSIENT);
}

constexpr const char* kFillSql = R"(
update fragrance set eng_search = search_text(name, fr_name, nl_name,
        (select group_concat(t.text, ' ') from localized_text t where t.table_name = 'fragrance' and t.column_name = 'name'
            and t.row_id = cast(fragrance.id as text)),
        (select b.name from brand b where b.id = fragrance.brand_id))
    where eng_search is null or trim(eng_search) = '';
update brand set eng_search = search_text(name) where eng_search is null or trim(eng_search) = '';
)";

} // namespace

// Repeats are dropped by whole name, not by word: "Rosé", "ROSE" and "Eau  Rose" give "ROSE EAU
// ROSE".
QString SearchTexts::compose(const QStringList& names)
{
    QStringList parts;
    for (const QString& name : names) {
        const QString folded = TextFolding::fold(name.simplified());
        if (!folded.isEmpty() && !parts.contains(folded))
            parts.append(folded);
    }
    return parts.join(QLatin1Char(' '));
}

bool SearchTexts::fillEmpty(sqlite3* database, QString* error)
{
    char* message = nullptr;
    const bool filled = sqlite3_create_function_v2(database, "search_text", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                                   &searchTextFunction, nullptr, nullptr, nullptr)
            == SQLITE_OK
        && sqlite3_exec(database, kFillSql, nullptr, nullptr, &message) == SQLITE_OK;
    // A failed registration leaves `message` null, so the connection's own error is used.
    if (!filled)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(database));
    sqlite3_free(message);
    return filled;
}

} // namespace olvy::catalog
