#pragma once

#include "data/DataManager.h"
#include "data/Fragrance.h"
#include "discovery/Recommendation.h"

#include <QList>

#include <random>

namespace olvy {

// The stored suggestions of each fragrance. Every lookup keeps the first row for each suggested
// fragrance and drops later ones.
class RecommendationManager final : public DataManager {
public:
    RecommendationManager();

    // By line, then priority.
    QList<Recommendation> findRecommendationsforFragrance(const Fragrance& fragrance);
    // The rows of one gender code, in stored order.
    QList<Recommendation> findRecommendationsforFragrance(const Fragrance& fragrance, qint64 filterByGender);
    QList<Recommendation> findFamilyRecommendationsforFragrance(const Fragrance& fragrance);
    QList<Recommendation> findSubFamilyRecommendationsforFragrance(const Fragrance& fragrance);
    QList<Recommendation> findStyleRecommendationsforFragrance(const Fragrance& fragrance);

    // The catalogue tools' computed suggestions (data/ComputedRecommendationTable.h), best first,
    // of the fragrance's own gender when it is feminine or masculine; none when the catalogue
    // has no computed table.
    QList<Recommendation> findComputedRecommendationsforFragrance(const Fragrance& fragrance);

    // Suggestions of the fragrance's own gender, or of every gender for a shared fragrance.
    QList<Recommendation> findSimilarRecommendations(const Fragrance& fragrance);
    // The same suggestions for a screen with `places` places: the editorial ones, all of them
    // and in their order, then computed ones for the places they leave empty.
    QList<Recommendation> findSimilarRecommendations(const Fragrance& fragrance, qsizetype places);

    // `editorial` unchanged, followed by the `computed` suggestions it does not already hold
    // until there are `places`, never suggesting `fragranceId` itself nor a fragrance twice.
    static QList<Recommendation> filled(QList<Recommendation> editorial, const QList<Recommendation>& computed, qint64 fragranceId,
        qsizetype places);
    // Suggestions of the other gender (every gender for a shared fragrance), resolved to their
    // fragrances in `language`; suggestions whose fragrance is missing are left out.
    QList<Fragrance> findOppositeGenderFragrances(const Fragrance& fragrance, const QString& language);

    // A Fisher–Yates shuffle of a copy of `recommendations`.
    template <class Generator>
    static QList<Recommendation> shuffled(QList<Recommendation> recommendations, Generator& generator)
    {
        for (qsizetype n = recommendations.size(); n >= 2;) {
            const qsizetype j = std::uniform_int_distribution<qsizetype>(0, n - 1)(generator);
            --n;
            std::swap(recommendations[n], recommendations[j]);
        }
        return recommendations;
    }
};

} // namespace olvy
