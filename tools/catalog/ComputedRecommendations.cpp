/*
 * Writes the similarity ranking into the catalogue's computed table, one row for each suggestion.
 * The steps depend on their order: the model must be read before the old table is replaced, and
 * the insert is prepared only once the new table is there.
 */
#include "ComputedRecommendations.h"

#include "SimilarityModel.h"
#include "data/ComputedRecommendationTable.h"

#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

namespace olvy::catalog {

namespace table = ComputedRecommendationTable;

bool writeComputedRecommendations(const SqliteDatabase& database, QString* error)
{
    // The fingerprint first, from the same rows in the same transaction as the ranking reads.
    const std::optional<qint64> fingerprint = table::fingerprint(database.handle());
    if (!fingerprint) {
        *error = database.errorMessage();
        return false;
    }
    std::optional<SimilarityModel> model = SimilarityModel::read(database, error);
    if (!model || !table::recreate(database.handle(), *fingerprint, error))
        return false;
    SqliteStatement insert(database, table::kInsertSql, SqliteStatement::Lifetime::Persistent);
    SimilarityModel::Ranker ranker(*model);
    for (int fragrance = 0; fragrance < model->fragranceCount(); ++fragrance) {
        // Starts again for each fragrance, so its suggestions are stored as 1, 2, 3 and so on in
        // the ranker's order.
        qint64 rank = 0;
        for (const SimilarityModel::Suggestion& suggestion : ranker.rank(fragrance, kComputedPerFragrance)) {
            insert.bind(1, model->fragranceId(fragrance));
            insert.bind(2, model->fragranceId(suggestion.fragrance));
            insert.bind(3, ++rank);
            insert.bind(4, suggestion.score);
            insert.bind(5, model->genderId(suggestion.fragrance));
            if (!insert.run()) {
                *error = insert.errorMessage();
                // Rows inserted so far stay in the caller's open transaction, which must then not
                // be committed.
                return false;
            }
        }
    }
    return true;
}

} // namespace olvy::catalog
