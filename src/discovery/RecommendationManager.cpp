/*
 * Reads the suggestions stored for a fragrance and returns them as Recommendation values, or as
 * whole fragrances for the opposite gender. Each query has a static slot shared by all managers,
 * and a row function that maps its columns by position. Editorial rows pass through a filter that
 * keeps the first row for each suggested fragrance, so the order of the rows decides which one
 * survives. Computed rows skip that filter and serve to fill the places editorial rows leave free,
 * where repeats are rejected as they are added.
 */
#include "RecommendationManager.h"

#include "data/Columns.h"
#include "data/FragranceManager.h"

#include <algorithm>

namespace olvy {

namespace {
// Defined before the slots because objects of one source file are constructed in order and
// destroyed in reverse, so the group outlives the slots that refer to it.
StatementGroup statements;
// One slot for each query: a slot run with another text prepares again, so sharing one would lose
// the kept statement at each change of query.
StatementSlot allGendersSlot(statements);
StatementSlot genderSlot(statements);
StatementSlot familySlot(statements);
StatementSlot subFamilySlot(statements);
StatementSlot styleSlot(statements);
StatementSlot computedSlot(statements);

// The first row for each suggested fragrance wins. The rows are compacted in place; a
// fragrance has a handful of suggestions, so a look through those kept costs less than a hash.
QList<Recommendation> withoutDuplicates(QList<Recommendation> rows)
{
    // The rows before kept are distinct. Suggestions 7, 9, 7, 4 become 7, 9, 4: the third row is
    // passed over and the fourth moves to index 2. As kept never exceeds i, no unread row is
    // overwritten.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const qint64 suggested = rows[i].recommendationFragranceId;
        // Taken anew on each pass, after rows[i], because non-const access can detach a shared
        // list and invalidate earlier iterators.
        const auto keptEnd = rows.cbegin() + kept;
        if (std::none_of(rows.cbegin(), keptEnd, [suggested](const Recommendation& r) { return r.recommendationFragranceId == suggested; }))
            rows[kept++] = rows[i];
    }
    rows.resize(kept);
    return rows;
}

// recommendation: parent, suggestion, family, note, sub-note, line, priority, gender
Recommendation fromRecommendationRow(sqlite3_stmt* row)
{
    // The queries use select *, so these positions depend on the column order of the table.
    // subFamilyId has no column here and stays 0.
    Recommendation recommendation;
    recommendation.parentFragranceId = columnInteger(row, 0);
    recommendation.recommendationFragranceId = columnInteger(row, 1);
    recommendation.familyId = columnInteger(row, 2);
    recommendation.noteId = columnInteger(row, 3);
    recommendation.subNoteId = columnInteger(row, 4);
    recommendation.line = columnInteger(row, 5);
    recommendation.priority = columnInteger(row, 6);
    recommendation.genderId = columnInteger(row, 7);
    return recommendation;
}

// family_recommendation and style_recommendation: gender, fragrance, family (or style), priority
Recommendation fromFamilyRow(sqlite3_stmt* row)
{
    Recommendation recommendation;
    recommendation.genderId = columnInteger(row, 0);
    recommendation.parentFragranceId = columnInteger(row, 1);
    // For a style row this holds the style identifier, so the meaning of familyId depends on the
    // query that was run.
    recommendation.familyId = columnInteger(row, 2);
    recommendation.priority = columnInteger(row, 3);
    return recommendation;
}

// sub_family_recommendation: gender, fragrance, family, sub-family, priority
Recommendation fromSubFamilyRow(sqlite3_stmt* row)
{
    Recommendation recommendation;
    recommendation.genderId = columnInteger(row, 0);
    recommendation.parentFragranceId = columnInteger(row, 1);
    recommendation.familyId = columnInteger(row, 2);
    recommendation.subFamilyId = columnInteger(row, 3);
    recommendation.priority = columnInteger(row, 4);
    return recommendation;
}

// computed_recommendation: parent, suggestion, rank (as priority), gender
Recommendation fromComputedRow(sqlite3_stmt* row)
{
    // These positions follow the column list written in the computed query, not the layout of the
    // table.
    Recommendation recommendation;
    recommendation.parentFragranceId = columnInteger(row, 0);
    recommendation.recommendationFragranceId = columnInteger(row, 1);
    recommendation.priority = columnInteger(row, 2);
    recommendation.genderId = columnInteger(row, 3);
    return recommendation;
}

// Genders 1 and 2 are treated as each other's opposite. Any other value, 0 included, means no
// filtering by gender.
bool isGendered(qint64 genderId)
{
    return genderId == 1 || genderId == 2;
}
} // namespace

RecommendationManager::RecommendationManager()
    : DataManager(statements)
{
}

QList<Recommendation> RecommendationManager::findRecommendationsforFragrance(const Fragrance& fragrance)
{
    return withoutDuplicates(collect(allGendersSlot,
                                     "select * from recommendation where parent_fragrance_id = ? order by line asc, priority asc",
                                     bindIdentifier(fragrance.fragranceId), fromRecommendationRow));
}

QList<Recommendation> RecommendationManager::findRecommendationsforFragrance(const Fragrance& fragrance, qint64 filterByGender)
{
    // The subquery gives back the bound identifier when the table has a row for it and null
    // otherwise; comparing with null matches nothing, so the result is then empty.
    return withoutDuplicates(collect(genderSlot,
                                     "select * from recommendation where parent_fragrance_id = (select parent_fragrance_id from "
                                     "recommendation where parent_fragrance_id = ?) and gender = ?",
                                     bindIdentifiers(fragrance.fragranceId, filterByGender), fromRecommendationRow));
}

// The three lookups below keep the duplicate rule. Their tables carry no suggested fragrance, so
// only the first row by priority survives it; nothing in the app uses them.
QList<Recommendation> RecommendationManager::findFamilyRecommendationsforFragrance(const Fragrance& fragrance)
{
    return withoutDuplicates(collect(familySlot, "select * from family_recommendation where fragrance_id = ? order by priority asc",
                                     bindIdentifier(fragrance.fragranceId), fromFamilyRow));
}

QList<Recommendation> RecommendationManager::findSubFamilyRecommendationsforFragrance(const Fragrance& fragrance)
{
    return withoutDuplicates(collect(subFamilySlot,
                                     "select * from sub_family_recommendation where fragrance_id = ? order by priority asc",
                                     bindIdentifier(fragrance.fragranceId), fromSubFamilyRow));
}

QList<Recommendation> RecommendationManager::findStyleRecommendationsforFragrance(const Fragrance& fragrance)
{
    return withoutDuplicates(collect(styleSlot, "select * from style_recommendation where fragrance_id = ? order by priority asc",
                                     bindIdentifier(fragrance.fragranceId), fromFamilyRow));
}

QList<Recommendation> RecommendationManager::findComputedRecommendationsforFragrance(const Fragrance& fragrance)
{
    // An older catalogue, or one another tool made, has no table: no query, and nothing logged.
    if (!DatabaseHelper::sharedInstance().hasComputedRecommendations())
        return {};
    // Sorted by rank so that filled() takes the lowest ranks first. Repeated suggestions are left
    // in the list.
    QList<Recommendation> rows = collect(computedSlot,
        "select parent_fragrance_id, recommendation_fragrance_id, rank, gender from "
        "computed_recommendation where parent_fragrance_id = ? order by rank",
        bindIdentifier(fragrance.fragranceId), fromComputedRow);
    // The tools rank a gendered fragrance's own gender only; a table computed by another rule
    // still keeps to the rule of the editorial rows.
    if (isGendered(fragrance.genderId))
        rows.removeIf([&fragrance](const Recommendation& row) { return row.genderId != fragrance.genderId; });
    // For gender 1, rows of gender 2 or 0 are gone by now; for a fragrance that is not gendered
    // every row remains. removeIf preserves the order by rank.
    return rows;
}

QList<Recommendation> RecommendationManager::findSimilarRecommendations(const Fragrance& fragrance)
{
    if (isGendered(fragrance.genderId))
        return findRecommendationsforFragrance(fragrance, fragrance.genderId);
    return findRecommendationsforFragrance(fragrance);
}

QList<Recommendation> RecommendationManager::findSimilarRecommendations(const Fragrance& fragrance, qsizetype places)
{
    QList<Recommendation> editorial = findSimilarRecommendations(fragrance);
    // places is a threshold, not a cap: with 6 places and 8 editorial rows, all 8 are returned and
    // the computed query is not run.
    if (editorial.size() >= places)
        return editorial;
    return filled(std::move(editorial), findComputedRecommendationsforFragrance(fragrance), fragrance.fragranceId, places);
}

QList<Recommendation> RecommendationManager::filled(QList<Recommendation> editorial, const QList<Recommendation>& computed,
    qint64 fragranceId, qsizetype places)
{
    // With 4 places, fragrance 3, editorial 5, 8 and computed 8, 3, 9, 2, 6, the result is 5, 8,
    // 9, 2: 8 is already there, 3 is the fragrance itself, and the list is full before 6. It stays
    // shorter than places when the computed rows run out.
    for (const Recommendation& suggestion : computed) {
        if (editorial.size() >= places)
            break;
        const qint64 suggested = suggestion.recommendationFragranceId;
        // The search covers rows appended on earlier passes too, so a suggestion repeated among
        // the computed rows is added once.
        if (suggested != fragranceId
            && std::none_of(editorial.cbegin(), editorial.cend(), [suggested](const Recommendation& r) { return r.recommendationFragranceId == suggested; }))
            editorial.append(suggestion);
    }
    return editorial;
}

QList<Fragrance> RecommendationManager::findOppositeGenderFragrances(const Fragrance& fragrance, const QString& language)
{
    // Gender 1 asks for rows of gender 2 and the reverse. Without a gender there is no opposite,
    // so the rows of every gender are used.
    const QList<Recommendation> recommendations = isGendered(fragrance.genderId)
        ? findRecommendationsforFragrance(fragrance, fragrance.genderId == 1 ? 2 : 1)
        : findRecommendationsforFragrance(fragrance);
    FragranceManager fragrances;
    QList<Fragrance> found;
    // Keeps the order of the recommendations. A suggestion for which no fragrance is found is left
    // out, so the result can be shorter than the list of recommendations.
    for (const Recommendation& recommendation : recommendations) {
        if (auto suggestion = fragrances.findFragrance(recommendation.recommendationFragranceId, language))
            found.append(std::move(*suggestion));
    }
    return found;
}

} // namespace olvy
