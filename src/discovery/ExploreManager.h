#pragma once

#include "data/DataManager.h"
#include "data/Fragrance.h"

#include <QList>

namespace olvy {

// Runs the configured explore statements: each a whole query returning fragrance rows.
class ExploreManager final : public DataManager {
public:
    ExploreManager();

    // The stocked fragrances `query` returns, built in the current user language (`language` is
    // not consulted), sorted by name without regard to case. The statement lives for this call.
    QList<Fragrance> findFragrancesUsingQuery(const QString& query, const QString& language);
};

} // namespace olvy
