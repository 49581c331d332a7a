/*
 * Finds catalogue names spelled nearly like a search term by measuring the folded term against
 * each folded name of one vocabulary in one language. The names come from one query per vocabulary
 * and language, which reads either the localized text table or the catalogue's own columns, and
 * then stay in a map shared by the whole process. The search works on a reference into that map,
 * so it takes the connection lock before asking for the names and holds it until the answer is
 * copied out. The shutdown notice empties the map, and the next search reads the names again.
 */
#include "SuggestionManager.h"

#include "data/ApproximateMatch.h"
#include "data/Columns.h"
#include "data/DatabaseHelper.h"
#include "data/TextFolding.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace olvy {

namespace {
StatementGroup statements;

// The names read so far, shared by every manager; used and emptied under the connection lock
// (the shutdown notice is posted with it held).
std::map<std::pair<SuggestionManager::Vocabulary, QString>, SuggestionManager::Names>& namesRead()
{
    // The static initialiser runs once, so one observer is registered for the process. The map is
    // never deleted, which keeps the pointer the observer captured valid until the process ends.
    static auto* names = [] {
        auto* read = new std::map<std::pair<SuggestionManager::Vocabulary, QString>, SuggestionManager::Names>;
        NotificationCenter::defaultCenter().addObserver(kDatabaseShutdownNotification, [read] { read->clear(); });
        return read;
    }();
    return *names;
}

// The names of the side table's language ?1, where it has names of that table, each once;
// where a row has none there, its English name.
const char* sideNamesSql(SuggestionManager::Vocabulary vocabulary, const QString& language)
{
    // French and Dutch have columns of their own (fr_name, nl_name), so they skip the side table.
    // A null result sends the caller to namesSql.
    if (language == QLatin1String("fr") || language == QLatin1String("nl"))
        return nullptr;
    DatabaseHelper& helper = DatabaseHelper::sharedInstance();
    if (vocabulary == SuggestionManager::Vocabulary::FragranceNames && helper.hasLocalizedTexts("fragrance", "name", language))
        return "select distinct coalesce(lt.text, f.name) from fragrance f left join localized_text lt on lt.table_name = "
               "'fragrance' and lt.column_name = 'name' and lt.language = ?1 and lt.row_id = cast(f.id as text) "
               "where coalesce(lt.text, f.name) is not null";
    if (vocabulary == SuggestionManager::Vocabulary::ScentNames && helper.hasLocalizedTexts("note_consolidated", "name", language))
        return "select distinct coalesce(lt.text, nc.name) from note_consolidated nc left join localized_text lt on "
               "lt.table_name = 'note_consolidated' and lt.column_name = 'name' and lt.language = ?1 and lt.row_id = "
               "cast(nc.id as text) where coalesce(lt.text, nc.name) is not null";
    return nullptr;
}

// The names a search of `vocabulary` shows in `language`, each once.
const char* namesSql(SuggestionManager::Vocabulary vocabulary, const QString& language)
{
    const bool french = language == QLatin1String("fr");
    const bool dutch = language == QLatin1String("nl");
    switch (vocabulary) {
    case SuggestionManager::Vocabulary::FragranceNames:
        return french ? "select distinct coalesce(fr_name, name) from fragrance where coalesce(fr_name, name) is not null"
            : dutch   ? "select distinct coalesce(nl_name, name) from fragrance where coalesce(nl_name, name) is not null"
                      : "select distinct name from fragrance where name is not null";
    case SuggestionManager::Vocabulary::BrandNames:
        return "select distinct name from brand where name is not null";
    // Scents without a French or Dutch name are left out, whereas fragrances fall back to their
    // name column.
    case SuggestionManager::Vocabulary::ScentNames:
        return french ? "select distinct fr_name from note_consolidated where fr_name is not null"
            : dutch   ? "select distinct nl_name from note_consolidated where nl_name is not null"
                      : "select distinct name from note_consolidated where name is not null";
    }
    return "";
}
} // namespace

SuggestionManager::SuggestionManager()
    : DataManager(statements)
{
}

const SuggestionManager::Names& SuggestionManager::names(Vocabulary vocabulary, const QString& language)
{
    // The caller must hold the connection lock for as long as it uses the returned reference.
    // Adding another key leaves the reference valid, since std::map does not move its entries;
    // clearing the map ends it.
    auto& read = namesRead();
    const auto key = std::make_pair(vocabulary, language);
    if (const auto found = read.find(key); found != read.end())
        return found->second;
    Names names;
    const char* sideSql = sideNamesSql(vocabulary, language);
    // Only the side table queries contain ?1; the texts from namesSql have no parameter to bind.
    const auto bindLanguage = [&](StatementRun& run) {
        if (sideSql)
            run.bind(1, language);
    };
    for (const OptionalText& name : collectOnce(sideSql ? sideSql : namesSql(vocabulary, language), bindLanguage,
             [](sqlite3_stmt* row) { return columnText(row, 0); })) {
        const QString folded = TextFolding::fold(*name);
        names.folded.append(reinterpret_cast<const char16_t*>(folded.utf16()), size_t(folded.size()));
        // Measured on the folded text, because folding can change the length: "Rosé" then "Œillet"
        // give "ROSEOEILLET" with ends 4 and 11. The same index selects an entry of ends and of
        // shown.
        names.ends.push_back(qsizetype(names.folded.size()));
        names.shown.append(*name);
    }
    return read.emplace(key, std::move(names)).first->second;
}

QStringList SuggestionManager::suggestionsForSearchTerm(const QString& term, Vocabulary vocabulary, const QString& language)
{
    const QString folded = TextFolding::fold(term.simplified());
    // The length is counted after folding, so "œil" passes as the four letters "OEIL".
    if (folded.size() < kMinimumLetters || folded.contains(QLatin1Char('%')) || folded.contains(QLatin1Char('_')))
        return {};
    const int slips = folded.size() >= 6 ? 2 : 1;
    const ApproximateMatch match(folded);

    // Needed even on a thread whose runs use their own connection and take no lock, because the
    // map is shared between threads.
    std::lock_guard lock(DatabaseHelper::sharedInstance().mutex());
    const Names& vocabularyNames = names(vocabulary, language);
    // (slips, difference in length, name index), the best kept.
    std::vector<std::tuple<int, qsizetype, qsizetype>> best;
    qsizetype start = 0;
    for (qsizetype i = 0; i < qsizetype(vocabularyNames.ends.size()); ++i) {
        const qsizetype end = vocabularyNames.ends[size_t(i)];
        const int distance = match.distanceIn(vocabularyNames.folded.data() + start, end - start);
        if (distance <= slips)
            best.emplace_back(distance, std::abs((end - start) - folded.size()), i);
        start = end;
    }
    const auto byCloseness = [&](const auto& a, const auto& b) {
        return std::forward_as_tuple(std::get<0>(a), std::get<1>(a), vocabularyNames.shown[std::get<2>(a)])
            < std::forward_as_tuple(std::get<0>(b), std::get<1>(b), vocabularyNames.shown[std::get<2>(b)]);
    };
    // The minimum keeps the sorted part within best when fewer than three names matched.
    const auto kept = best.begin() + std::min<qsizetype>(kMaximumSuggestions, qsizetype(best.size()));
    std::partial_sort(best.begin(), kept, best.end(), byCloseness);
    // Distances 1, 1, 2 give two names. When best is empty, kept equals begin, so the loop ends
    // before front() is read.
    QStringList suggestions;
    // Only the closest: a name one slip away makes those two slips away mere noise.
    for (auto it = best.begin(); it != kept && std::get<0>(*it) == std::get<0>(best.front()); ++it)
        suggestions.append(vocabularyNames.shown[std::get<2>(*it)]);
    return suggestions;
}

} // namespace olvy
