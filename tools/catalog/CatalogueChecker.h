#pragma once

#include "Problem.h"

#include <QString>

namespace olvy::catalog {

// Verifies a catalogue file against what the app relies on: the file is an intact SQLite
// database; every table exists; the columns the app reads by position are at those positions,
// the others exist by name, each with its declared type and holding only values of that type;
// `data_update` has exactly one row with a time in it; the search index is there and matches
// the rows. The file is opened read-only.
class CatalogueChecker {
public:
    static Problems check(const QString& path);
};

} // namespace olvy::catalog
