#pragma once

#include "data/Problem.h"

#include <QString>

namespace olvy::catalog {

// Builds a catalogue file from a folder of CSV sources, one file per table (docs/catalogue.md).
// Every row is checked; when anything is wrong, every problem is returned and no file is
// written (an existing file at the destination stays as it was).
class CatalogueBuilder {
public:
    // `lastUpdate` and `buildTime` are seconds since 1970-01-01 00:00 UTC; `buildTime` fills
    // the `last_modified` columns that a source leaves out.
    static Problems build(const QString& sourceFolder, const QString& destination, double lastUpdate, double buildTime);
};

} // namespace olvy::catalog
