#pragma once

#include "data/Problem.h"

#include <QString>

namespace olvy::catalog {

// Writes a large, realistic, entirely invented catalogue for measuring speed: brands (some
// grouped under consolidated brands, some celebrity), consolidated notes, pyramids or accords,
// 8 to 16 recommendations per fragrance across genders, stories in three languages, 5 %
// unstocked. The same fragrance count, seed and update time give the same file.
class CatalogueSynthesizer {
public:
    struct Options {
        int fragrances = 1000;
        quint64 seed = 1;
        double lastUpdate = 0;  // seconds since 1970-01-01 00:00 UTC
    };

    // The rows pass the same checks as a build; anything wrong is returned and nothing written.
    static Problems synthesize(const Options& options, const QString& destination);
};

} // namespace olvy::catalog
