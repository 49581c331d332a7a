#pragma once

#include <QString>

namespace olvy {
class SqliteDatabase;
}

namespace olvy::catalog {

// How many computed suggestions each fragrance keeps: the details grid's and the not-stocked
// screen's places with room to spare for those an editorial row already shows.
inline constexpr int kComputedPerFragrance = 8;

// Ranks every fragrance's similar fragrances (SimilarityModel) and writes the best into the
// catalogue's computed_recommendation table, replacing what was there, with the fingerprint of
// the rows they come from (data/ComputedRecommendationTable.h). Runs inside the caller's
// transaction; false, with SQLite's reason, when it cannot.
bool writeComputedRecommendations(const SqliteDatabase& database, QString* error);

} // namespace olvy::catalog
