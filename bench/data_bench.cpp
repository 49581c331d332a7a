// Keystroke-speed benchmarks of the data layer on a large catalogue. Each operation runs beside
// its floor: the same SQL stepped through the sqlite3 C API on the same connection, every column
// read, no record built. Term searches also run their plain statement's floor, which is what
// they would cost without the search index, and the plain statement without folding
// (floor_unfolded: a LIKE on the stored text, which ignores case for ASCII only).
//
// Usage: data_bench CATALOGUE [benchmark options]; bench/run.sh makes the catalogue and prints
// the table.

#include "data/BrandManager.h"
#include "data/DataManager.h"
#include "data/DatabaseHelper.h"
#include "data/FragranceManager.h"
#include "data/NoteConsolidatedManager.h"
#include "data/ReferenceRecords.h"
#include "data/SuggestionManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "data/SearchIndex.h"
#include "discovery/RecommendationManager.h"

#include "Percentile.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace olvy;

namespace {

using bench::withP95;

sqlite3* connection() { return DatabaseHelper::sharedInstance().database(); }

// Steps `sql` with its text parameters (or one integer), reading every column as the row
// mappings do; returns the number of rows.
int floorRun(sqlite3_stmt* statement, const std::vector<QByteArray>& texts, std::optional<int> integer)
{
    for (size_t i = 0; i < texts.size(); ++i)
        sqlite3_bind_text(statement, int(i + 1), texts[i].constData(), int(texts[i].size()), SQLITE_STATIC);
    if (integer)
        sqlite3_bind_int(statement, 1, *integer);
    int rows = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
                benchmark::DoNotOptimize(sqlite3_column_text16(statement, c));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(statement, c));
        }
    }
    sqlite3_reset(statement);
    return rows;
}

// `oneCall`: the statement is prepared and finalised around every run, as the manager's is.
void registerFloor(const std::string& name, QByteArray sql, std::vector<QByteArray> texts, std::optional<int> integer = {},
                   bool oneCall = false)
{
    withP95(benchmark::RegisterBenchmark(name.c_str(), [sql, texts = std::move(texts), integer, oneCall](benchmark::State& state) {
        sqlite3_stmt* statement = nullptr;
        const auto prepare = [&] { return sqlite3_prepare_v2(connection(), sql.constData(), -1, &statement, nullptr) == SQLITE_OK; };
        if (!prepare()) {
            state.SkipWithError(sqlite3_errmsg(connection()));
            return;
        }
        int rows = 0;
        for (auto _ : state) {
            if (oneCall && !statement)
                prepare();
            rows = floorRun(statement, texts, integer);
            if (oneCall) {
                sqlite3_finalize(statement);
                statement = nullptr;
            }
        }
        state.counters["rows"] = rows;
        sqlite3_finalize(statement);
    }));
}

// The manager lives for the whole run, as a screen's does, so its statements stay prepared.
template <class Manager, class Run>
void registerManager(const std::string& name, Run run)
{
    withP95(benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State& state) {
        Manager manager;
        qsizetype rows = 0;
        for (auto _ : state) {
            auto records = run(manager);
            rows = records.size();
            benchmark::DoNotOptimize(records);
            // A screen keeps what it shows; freeing the records is not part of a query.
            state.PauseTiming();
            records = {};
            state.ResumeTiming();
        }
        state.counters["rows"] = double(rows);
    }));
}

int count(const char* sql, const QByteArray& pattern)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection(), sql, -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
    const int rows = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_finalize(statement);
    return rows;
}

// A term of `length` letters taken from the catalogue's own texts that matches fewer than 1 %
// of the rows of `table` (but some), so that it stands for a customer typing a real name.
QString selectiveTerm(const char* table, const char* column, int length, bool upper)
{
    const QByteArray texts = QByteArray("select ") + column + " from " + table + " where " + column + " is not null";
    const QByteArray total = QByteArray("select count(*) from ") + table + " where ?1 is not null";
    const QByteArray matches = QByteArray("select count(*) from ") + table + " where " + column + " like ?1";
    const int rows = count(total.constData(), "x");
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection(), texts.constData(), -1, &statement, nullptr);
    QString found;
    for (int tried = 0; found.isEmpty() && tried < 200 && sqlite3_step(statement) == SQLITE_ROW; ++tried) {
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (word.size() < length)
                continue;
            const QString term = word.right(length);
            const QString pattern = containing(upper ? term.toUpper() : term.toLower());
            const int n = count(matches.constData(), pattern.toUtf8());
            if (n > 0 && n * 100 < rows) {
                found = term.toLower();
                break;
            }
        }
    }
    sqlite3_finalize(statement);
    return found;
}

// The three floors of a term search: `plainSql` (%1 the searched expression) with and without
// folding, and `indexedSql` (the same narrowed by the index query in ?002).
void registerSearchFloors(const std::string& name, const QString& term, const QString& plainSql, const QString& indexedSql,
                          const char* indexColumn = nullptr)
{
    const QByteArray pattern = searchPattern(term).toUtf8();
    const auto sql = [](const QString& text, const char* expression) { return text.arg(QLatin1String(expression)).toUtf8(); };
    registerFloor(name + "/floor_plain", sql(plainSql, "fold"), {pattern});
    registerFloor(name + "/floor_unfolded", sql(plainSql, ""), {pattern});
    if (const auto match = SearchIndex::matchExpression(QString::fromUtf8(pattern), indexColumn))
        registerFloor(name + "/floor_indexed", sql(indexedSql, "fold"), {pattern, match->toUtf8()});
}

void registerTermSearch(const std::string& name, const QString& term)
{
    registerManager<FragranceManager>(name + "/manager",
                                      [term](FragranceManager& m) { return m.findFragrancesForSearchTerm(term, QStringLiteral("en")); });
    registerSearchFloors(name, term, QStringLiteral("select * from fragrance where %1(eng_search) like ?001 order by name"),
                         QStringLiteral("select * from fragrance where rowid in (select rowid from fragrance_search where "
                                        "fragrance_search match ?002) and %1(eng_search) like ?001 order by name"));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: data_bench CATALOGUE [benchmark options]\n");
        return 2;
    }
    DatabaseHelper::sharedInstance().useFileReadOnly(QString::fromLocal8Bit(argv[1]));
    if (!connection()) {
        std::fprintf(stderr, "data_bench: cannot open %s\n", argv[1]);
        return 1;
    }
    std::copy(argv + 2, argv + argc, argv + 1);
    --argc;

    registerTermSearch("term_search_1", QStringLiteral("e"));
    registerTermSearch("term_search_2", QStringLiteral("an"));
    const QString threeLetters = selectiveTerm("fragrance", "eng_search", 3, true);
    const QString sixLetters = selectiveTerm("fragrance", "eng_search", 6, true);
    registerTermSearch("term_search_3", threeLetters);
    registerTermSearch("term_search_6", sixLetters);

    const QString scent = selectiveTerm("note_consolidated", "name", 3, true);
    registerManager<NoteConsolidatedManager>("scent_search/manager", [scent](NoteConsolidatedManager& m) {
        return m.findNotesConsolidatedForSearchTerm(scent, QStringLiteral("en"));
    });
    registerSearchFloors("scent_search", scent,
                         QStringLiteral("select id, name, fr_name, nl_name from note_consolidated where %1(name) like ?001 order by name"),
                         QStringLiteral("select id, name, fr_name, nl_name from note_consolidated where rowid in (select rowid from "
                                        "note_consolidated_search where note_consolidated_search match ?002) and %1(name) like ?001 "
                                        "order by name"),
                         "name");

    const QString brand = selectiveTerm("brand", "eng_search", 3, false);
    registerManager<BrandManager>("brand_search/manager",
                                  [brand](BrandManager& m) { return m.findBrandsForSearchTerm(brand, QStringLiteral("en")); });
#define BRAND_COLUMNS                                                                                                       \
    "select id, name, niche, selective, mass, masstige, direct_retail, artist, automobile, celebrity, fashion_designer, " \
    "fashion_retailer, luxury, sporty, owner_id, last_modified, eng_search, consolidated_brand_id from brand "
    registerSearchFloors("brand_search", brand, QStringLiteral(BRAND_COLUMNS "where %1(eng_search) like ?001 order by name"),
                         QStringLiteral(BRAND_COLUMNS "where rowid in (select rowid from brand_search where brand_search match ?002) "
                                                      "and %1(eng_search) like ?001 order by name"));

    // The check of the search index on every open: one pass over the indexed columns.
    withP95(benchmark::RegisterBenchmark("index_check/manager", [](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(SearchIndex::status(connection()));
        state.counters["rows"] = count("select (select count(*) from fragrance) + (select count(*) from brand) + "
                                       "(select count(*) from note_consolidated) where ?1 is not null", "x");
    }));
    registerFloor("index_check/floor",
                  "select rowid, eng_search, null, null from fragrance union all select rowid, eng_search, null, null from brand "
                  "union all select rowid, name, fr_name, nl_name from note_consolidated",
                  {});

    // A French name with one letter changed, which finds nothing: the suggestions, with the names
    // read and folded (cold: the first time after a catalogue opens) and once they are (warm:
    // every later keystroke).
    sqlite3_stmt* named = nullptr;
    sqlite3_prepare_v2(connection(), "select fr_name from fragrance where length(fr_name) > 10 limit 1 offset 5000", -1, &named, nullptr);
    QString typo = sqlite3_step(named) == SQLITE_ROW
        ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(named, 0))) : QStringLiteral("lune de gardenai");
    sqlite3_finalize(named);
    typo[typo.size() / 2] = QLatin1Char('q');
    const auto suggest = [typo](SuggestionManager& m) {
        return m.suggestionsForSearchTerm(typo, SuggestionManager::Vocabulary::FragranceNames, QStringLiteral("fr"));
    };
    registerManager<SuggestionManager>("suggestion/manager", suggest);
    withP95(benchmark::RegisterBenchmark("suggestion_cold/manager", [suggest](benchmark::State& state) {
        qsizetype rows = 0;
        SuggestionManager manager;
        for (auto _ : state) {
            state.PauseTiming();
            NotificationCenter::defaultCenter().post(kDatabaseShutdownNotification);  // forgets the names read
            state.ResumeTiming();
            rows = suggest(manager).size();
        }
        state.counters["rows"] = double(rows);
    }));
    for (const char* name : {"suggestion/floor", "suggestion_cold/floor"})
        registerFloor(name, "select distinct coalesce(fr_name, name) from fragrance where coalesce(fr_name, name) is not null", {});

    Family family;
    family.familyId = 3;
    registerManager<FragranceManager>("family_list/manager",
                                      [family](FragranceManager& m) { return m.findFragrancesForFamily(family, QStringLiteral("en")); });
    registerFloor("family_list/floor", "select * from fragrance where family_id = ? and stocked = 1 order by name", {}, 3);

    Fragrance parent;
    parent.fragranceId = count("select parent_fragrance_id from recommendation where ?1 is not null limit 1 offset 5000", "x");
    registerManager<RecommendationManager>("recommendations/manager",
                                           [parent](RecommendationManager& m) { return m.findRecommendationsforFragrance(parent); });
    registerFloor("recommendations/floor", "select * from recommendation where parent_fragrance_id = ? order by line asc, priority asc",
                  {}, int(parent.fragranceId));

    std::fprintf(stderr, "terms: 3 letters \"%s\", 6 letters \"%s\", scent \"%s\", brand \"%s\", typo \"%s\"; parent %lld\n",
                 qPrintable(threeLetters), qPrintable(sixLetters), qPrintable(scent), qPrintable(brand), qPrintable(typo),
                 parent.fragranceId);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
